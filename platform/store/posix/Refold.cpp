// SPDX-License-Identifier: MIT
// When a writing connection folds the names of a store of the legacy fold anew, and what the
// process's other stores then forget.
#include <atomic>
#include <cstdint>

#include "platform/Registry.h"
#include "store/FoldVersion.h"
#include "store/RegistryStore.h"
#include "store/WriterTurn.h"

namespace k7q::platform::registry {
namespace {

// How many times a store of this process folded the store's names anew. A refold may change which
// key a path finds (where a stored fold did not match its name), so every store's cache of key
// paths is then stale.
std::atomic<std::uint64_t> refolds{0};

}  // namespace

void RegistryStore::RefoldOnce() {
  if (refoldTried_ || !connection_.Writable()) return;
  refoldTried_ = true;
  if (RefoldNames(connection_.Database())) refolds.fetch_add(1, std::memory_order_acq_rel);
}

LONG RegistryStore::RefoldBeforeFirstWrite(Clock::time_point deadline) {
  if (refoldTried_ || !connection_.Writable()) return kRegistrySuccess;
  if (!HasLegacyFold(connection_.Database())) {
    refoldTried_ = true;
    return kRegistrySuccess;
  }
  const WriteScope scope(connection_.Database(), queue_);
  if (const LONG status = BeginWrite(deadline); status != kRegistrySuccess) return status;
  RefoldOnce();
  return Commit();
}

void RegistryStore::ForgetReadsAfterRefold() {
  if (const std::uint64_t now = refolds.load(std::memory_order_acquire); now != refoldsSeen_) {
    cache_.ForgetReads();
    refoldsSeen_ = now;
  }
}

}  // namespace k7q::platform::registry
