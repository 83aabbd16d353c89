// SPDX-License-Identifier: MIT
// A store's connection to the current store file, and the statements it runs there.
#include "store/RegistryStore.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "platform/Registry.h"
#include "store/FoldVersion.h"
#include "store/SqliteStatus.h"

namespace k7q::platform::registry {
namespace {

// The serial number of the file the process's stores last connected to: the same for every store
// connected to the same file, new for each other file. A store behind it connects anew, so that no
// key opened on one file is used on another.
std::atomic<std::uint64_t> currentFileSerial{0};

std::uint64_t SerialOfFile(const std::pair<dev_t, ino_t>& file) {
  static std::mutex lock;
  static std::pair<dev_t, ino_t> current{};
  const std::lock_guard guard(lock);
  if (file != current || currentFileSerial.load() == 0) {
    current = file;
    currentFileSerial.fetch_add(1, std::memory_order_acq_rel);
  }
  return currentFileSerial.load();
}

}  // namespace

bool RegistryStore::Connected(FileCheck check) {
  // The variable is looked up in full with every look at the file, so that an environment rebuilt
  // by hand in place is seen as soon as a file replaced would be.
  const FileCheck due = connection_.File().Due(check);
  const char* const path = StorePathOf(storePath_.Value(due == FileCheck::kNow));
  return fileSerial_ == currentFileSerial.load(std::memory_order_acquire) && connection_.IsCurrent(path, due);
}

LONG RegistryStore::Connect(bool create, FileCheck check) {
  if (!Connected(check)) {
    const std::string file = StorePathOf(storePath_.Value(true));
    Disconnect();
    LONG status = connection_.Open(file, create);
    if (status == kRegistrySuccess) status = Prepare();
    if (status != kRegistrySuccess) {
      Disconnect();
      return status;
    }
    cache_.Watch(connection_.Database(), connection_.SharedIndex());
    if (connection_.Role() == StoreRole::kWriter && connection_.Writable()) queue_.Open(file);
    fileSerial_ = SerialOfFile(connection_.File().Identity());
  }
  return create && !connection_.Writable() ? kRegistryAccessDenied : kRegistrySuccess;
}

void RegistryStore::Disconnect() {
  const bool inherited = connection_.Inherited();
  for (Statement* statement : {&findKey_, &insertKey_, &getValue_, &putValue_, &begin_, &commit_, &rollback_,
                               &deleteValue_, &keyNames_, &valueNames_, &valueEntry_, &beginRead_}) {
    if (inherited)
      statement->Abandon();
    else
      statement->Finalize();
  }
  connection_.Close();
  cache_.Forget();
  queue_.Close();
  refoldTried_ = false;
  fileSerial_ = 0;
}

LONG RegistryStore::Prepare() {
  const std::string folded = kFoldedByStoreVersion;
  const struct {
    Statement* statement;
    std::string sql;
  } statements[] = {
      {&findKey_, "SELECT id, name FROM registry_keys WHERE parent = ?1 AND folded = " + folded},
      {&insertKey_, "INSERT INTO registry_keys(parent, folded, name) VALUES(?1, " + folded + ", ?3)"},
      {&getValue_, "SELECT type, data FROM registry_values WHERE key = ?1 AND folded = " + folded},
      // A value keeps the spelling of its name from its first write.
      {&putValue_,
       "INSERT INTO registry_values(key, folded, name, type, data) VALUES(?1, " + folded +
           ", ?3, ?4, ?5) ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"},
      {&deleteValue_, "DELETE FROM registry_values WHERE key = ?1 AND folded = " + folded},
      {&keyNames_, "SELECT folded, name FROM registry_keys WHERE parent = ?1"},
      {&valueNames_, "SELECT folded, name FROM registry_values WHERE key = ?1"},
      // By the fold as stored, which the enumeration has just read.
      {&valueEntry_, "SELECT type, data FROM registry_values WHERE key = ?1 AND folded = ?2"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&beginRead_, "BEGIN DEFERRED"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& entry : statements) {
    const int code = entry.statement->Prepare(connection_.Database(), entry.sql.c_str(), true);
    if (code != SQLITE_OK) return RegistryStatusOf(code);
  }
  return kRegistrySuccess;
}

LONG RegistryStore::Run(Statement& statement) { return RegistryStatusOf(StatementRun(statement).Step()); }

}  // namespace k7q::platform::registry
