// SPDX-License-Identifier: MIT
#include "store/CommitWatch.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "store/Schema.h"

namespace k7q::platform::registry {
namespace {

constexpr int kWalIndexRegionBytes = 32768;
constexpr std::size_t kIsInitialised = 12;  // offset of the header's "initialised" flag

}  // namespace

void CommitWatch::Watch(sqlite3* db, const volatile unsigned char* ownIndex) {
  Stop();
  // Only a WAL database keeps its wal-index current; nothing can switch it back while we are connected.
  if (!JournalIsWal(db)) return;
  db_ = db;
  WatchAgain();
  if (index_ == nullptr) index_ = ownIndex;
}

void CommitWatch::WatchAgain() {
  if (db_ == nullptr || index_ != nullptr) return;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
      file->pMethods == nullptr || file->pMethods->iVersion < 2 || file->pMethods->xShmMap == nullptr)
    return;
  volatile void* region = nullptr;
  // Region 0 stays mapped while the connection is open; nothing is extended. A read-only mapping
  // answers SQLITE_READONLY, and none at all while no writer vouches for the wal-index.
  const int mapped = file->pMethods->xShmMap(file, 0, kWalIndexRegionBytes, 0, &region);
  if ((mapped == SQLITE_OK || mapped == SQLITE_READONLY) && region != nullptr)
    index_ = static_cast<const volatile unsigned char*>(region);
}

void CommitWatch::Stop() {
  index_ = nullptr;
  db_ = nullptr;
}

bool CommitWatch::Read(Header& header) const {
  if (index_ == nullptr) return false;
  // The order SQLite's readers use: the first copy, a barrier, then the second, which a writer
  // fills first. Word by word: the region starts on a page. Only loads must stay in order, which
  // an acquire fence keeps (on x86 it costs nothing; a full one stalls every read).
  constexpr std::size_t kWords = sizeof(Header) / sizeof(std::uint64_t);
  const auto* words = reinterpret_cast<const volatile std::uint64_t*>(index_);
  std::uint64_t first[kWords];
  for (std::size_t i = 0; i < kWords; ++i) first[i] = words[i];
  std::atomic_thread_fence(std::memory_order_acquire);
  for (std::size_t i = 0; i < kWords; ++i)
    if (words[kWords + i] != first[i]) return false;
  std::memcpy(header.data(), first, sizeof first);
  return header[kIsInitialised] != 0;
}

}  // namespace k7q::platform::registry
