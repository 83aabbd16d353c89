// SPDX-License-Identifier: MIT
// A writer's turn: the queue orders who tries SQLite's write lock next, and the turn ends as the
// lock is taken; the commit, its sync once the turn has passed on, and whether what it wrote
// reaches the other connections.
#include "store/WriterTurn.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "platform/Registry.h"
#include "store/RegistryStore.h"
#include "store/SqliteStatus.h"
#include "store/Statement.h"

namespace k7q::platform::registry {

WriteScope::~WriteScope() {
  if (sqlite3_get_autocommit(db_) == 0) {
    Execute(db_, "ROLLBACK");
    queue_.LockReleased();
  }
  sqlite3_busy_timeout(db_, static_cast<int>(StoreConnection::kBusyWait.count()));
}

LONG RegistryStore::BeginWrite(Clock::time_point deadline) {
  sqlite3* const db = connection_.Database();
  // The queue does the waiting; SQLite only tries.
  sqlite3_busy_timeout(db, 0);
  int code = SQLITE_BUSY;
  const auto tryLock = [&] {
    code = StatementRun(begin_).Step();
    if (code == SQLITE_DONE) return WriterQueue::Try::kTaken;
    return (code & 0xFF) == SQLITE_BUSY ? WriterQueue::Try::kBusy : WriterQueue::Try::kFailed;
  };
  // Away from SQLite while it waits, so that a fork() meanwhile finds no call of ours inside it.
  const auto away = [&](const std::function<void()>& wait) {
    inside_.unlock();
    wait();
    inside_.lock();
  };
  queue_.TakeLockInTurn(deadline, tryLock, away);
  // What is left of the wait, for whatever in the transaction still meets a lock.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  sqlite3_busy_timeout(db, static_cast<int>(std::max<long long>(left, 1)));
  return code == SQLITE_DONE ? kRegistrySuccess : RegistryStatusOf(code);
}

LONG RegistryStore::Commit() {
  const int committed = StatementRun(commit_).Step();
  if (committed != SQLITE_DONE) {
    Run(rollback_);
    queue_.LockReleased();
    return RegistryStatusOf(committed);
  }
  connection_.CheckpointWhenDue();
  queue_.LockReleased();
  // Synced outside the turn: the next writer commits meanwhile, and the kernel writes what both
  // wrote in one go. Other connections may read the value before it is on disk; a sync that
  // failed answers 0 for a value they may have read all the same.
  if (!connection_.SyncLog()) return kRegistryIoFailed;
  // A -wal or -shm removed or replaced since the connection was made: what was committed and
  // synced went where no other connection reads it, and a later checkpoint of this one would not
  // reach the store either. The next call connects anew.
  return connection_.IsCurrent(connection_.File().Path().c_str(), FileCheck::kNow) ? kRegistrySuccess : kRegistryIoFailed;
}

}  // namespace k7q::platform::registry
