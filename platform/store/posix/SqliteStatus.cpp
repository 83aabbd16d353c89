// SPDX-License-Identifier: MIT
#include "store/SqliteStatus.h"

#include <sqlite3.h>

#include "platform/Registry.h"

namespace k7q::platform::registry {

// Folds SQLite result codes, plain or extended, into four registry statuses.
LONG RegistryStatusOf(int sqliteCode) {
  // The low byte holds the primary code: SQLITE_READONLY_RECOVERY, 264, masks to 8,
  // SQLITE_READONLY.
  switch (sqliteCode & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return kRegistrySuccess;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return kRegistryBadDatabase;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return kRegistryAccessDenied;
    default:
      return kRegistryIoFailed;
  }
}

}  // namespace k7q::platform::registry
