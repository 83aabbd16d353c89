// SPDX-License-Identifier: MIT
// A writer's turn: the queue's, then SQLite's own lock with what time is left.
#include "store/WriterTurn.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/Registry.h"
#include "store/RegistryStore.h"
#include "store/SqliteStatus.h"

namespace k7q::platform::registry {

HeldTurn::~HeldTurn() {
  queue_.EndTurn();
  sqlite3_busy_timeout(db_, static_cast<int>(StoreConnection::kBusyWait.count()));
}

LONG RegistryStore::WaitForTurn(Clock::time_point deadline) {
  if (!queue_.WaitForTurn(deadline)) return RegistryStatusOf(SQLITE_BUSY);
  // A writer outside the queue (another program on the store) may still hold SQLite's lock.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  sqlite3_busy_timeout(connection_.Database(), static_cast<int>(std::max<long long>(left, 1)));
  return kRegistrySuccess;
}

}  // namespace k7q::platform::registry
