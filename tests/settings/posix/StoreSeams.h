// SPDX-License-Identifier: MIT
// The store's test seams, each held for a scope: the clock its recheck of the store file goes by,
// and the SQLite VFS it opens the store through (one stacked on the store's own).
#pragma once

#include <chrono>

#include "store/StoreFile.h"
#include "store/StoreVfs.h"

namespace k7q::test {

// A clock that stands still until the test moves it; it starts at the steady clock's now, so that
// no look the store took before seems to lie in the future.
class ScopedStoreClock {
 public:
  ScopedStoreClock() {
    now_ = std::chrono::steady_clock::now();
    platform::registry::SetStoreClock(&Now);
  }
  ScopedStoreClock(const ScopedStoreClock&) = delete;
  ScopedStoreClock& operator=(const ScopedStoreClock&) = delete;
  ~ScopedStoreClock() { platform::registry::SetStoreClock(nullptr); }

  // Past the time reads trust their last look at the store file.
  void LetReadersLookAgain() { now_ += 2 * platform::registry::StoreFile::kReadsRecheckFileAfter; }

 private:
  static std::chrono::steady_clock::time_point Now() { return now_; }
  static inline std::chrono::steady_clock::time_point now_{};
};

class ScopedStoreVfs {
 public:
  explicit ScopedStoreVfs(const char* name) { platform::registry::SetStoreVfs(name); }
  ScopedStoreVfs(const ScopedStoreVfs&) = delete;
  ScopedStoreVfs& operator=(const ScopedStoreVfs&) = delete;
  ~ScopedStoreVfs() { platform::registry::SetStoreVfs(nullptr); }
};

}  // namespace k7q::test
