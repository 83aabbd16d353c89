// SPDX-License-Identifier: MIT
// A commit whose sync failed has left its frames in the write-ahead log, complete, where the
// recovery after a crash or after the last connection closes would find them committed: a write
// that answered 0 would come back. Any later commit writes over them; this one rewrites the
// database header as it is, and does its work even when its own sync fails too.
#include <sqlite3.h>

#include <string>

#include "store/RegistryStore.h"

namespace k7q::platform::registry {

void RegistryStore::CoverFailedCommit() {
  std::string rewrite;
  {
    Statement version;
    if (version.Prepare(connection_.Database(), "PRAGMA user_version") != SQLITE_OK) return;
    StatementRun run(version);
    if (run.Step() != SQLITE_ROW) return;
    rewrite = "PRAGMA user_version=" + std::to_string(run.Integer(0));
  }
  Execute(connection_.Database(), rewrite.c_str());
}

}  // namespace k7q::platform::registry
