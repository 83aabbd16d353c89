// SPDX-License-Identifier: MIT
// Tells whether any process has committed to a WAL-mode SQLite database since an earlier look,
// without a transaction: every commit rewrites the wal-index header at the start of the shared
// memory all connections map, in two copies written one after the other.
#pragma once

#include <array>

struct sqlite3;

namespace k7q::platform::registry {

class CommitWatch {
 public:
  using Header = std::array<unsigned char, 48>;

  // Watches the main database of `db`, past its first transaction; watches nothing when it is not
  // in WAL mode. Where the connection has no shared wal-index mapped, watches `ownIndex` (the
  // process's own view of it, see SharedIndexView) if there is one.
  void Watch(sqlite3* db, const volatile unsigned char* ownIndex);
  // Looks again for the shared wal-index, which a connection that may only read it finds only
  // while a writer has the store open.
  void WatchAgain();
  bool Watching() const { return index_ != nullptr; }
  void Stop();
  // The header as it stands; false while a writer is between its two copies, or when nothing is watched.
  bool Read(Header& header) const;

 private:
  // The connection's own mapping: a descriptor of ours on the file would, once closed, drop the
  // process's locks on it.
  const volatile unsigned char* index_ = nullptr;
  sqlite3* db_ = nullptr;  // in WAL mode
};

}  // namespace k7q::platform::registry
