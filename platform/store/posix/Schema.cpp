// SPDX-License-Identifier: MIT
// WAL journal, so that readers never wait for writers (full sync is the connection's).
#include "store/Schema.h"

#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "platform/Registry.h"
#include "store/SqliteStatus.h"
#include "store/Statement.h"
#include "store/FoldVersion.h"
#include "store/StoreUri.h"
#include "store/StoreVfs.h"

namespace k7q::platform::registry {
namespace {

// Marks a database as a store of ours; any other non-empty database is left untouched.
constexpr int kApplicationId = 0x4B375152;

// What sqlite_schema lists for a store, by name. A database of our id whose schema is anything
// else is not a store: a key table whose id is not the rowid, say, finds none of the keys it makes.
struct SchemaEntry {
  const char* type;
  const char* name;
  const char* table;
  const char* sql;
};
constexpr SchemaEntry kSchema[] = {
    {"table", "registry_keys", "registry_keys",
     "CREATE TABLE registry_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, folded BLOB NOT NULL,"
     " name BLOB NOT NULL, UNIQUE(parent, folded))"},
    {"table", "registry_values", "registry_values",
     "CREATE TABLE registry_values(key INTEGER NOT NULL, folded BLOB NOT NULL, name BLOB NOT NULL,"
     " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, folded)) WITHOUT ROWID"},
    {"index", "sqlite_autoindex_registry_keys_1", "registry_keys", nullptr},
};

bool Same(const char* stored, const char* ours) {
  return stored == nullptr || ours == nullptr ? stored == ours : std::strcmp(stored, ours) == 0;
}

LONG HasOurSchema(sqlite3* db, bool* ours) {
  Statement list;
  int code = list.Prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name");
  if (code != SQLITE_OK) return RegistryStatusOf(code);
  StatementRun run(list);
  std::size_t listed = 0;
  bool same = true;
  while ((code = run.Step()) == SQLITE_ROW) {
    const SchemaEntry* entry = listed < std::size(kSchema) ? &kSchema[listed] : nullptr;
    same = same && entry != nullptr && Same(run.Text(0), entry->type) && Same(run.Text(1), entry->name) &&
           Same(run.Text(2), entry->table) && Same(run.Text(3), entry->sql);
    ++listed;
  }
  if (code != SQLITE_DONE) return RegistryStatusOf(code);
  *ours = same && listed == std::size(kSchema);
  return kRegistrySuccess;
}

// The tables and the marks of a store, in a database that has none.
LONG MakeTables(sqlite3* db) {
  LONG status = kRegistrySuccess;
  for (const SchemaEntry& entry : kSchema)
    if (status == kRegistrySuccess && entry.sql != nullptr) status = Execute(db, entry.sql);
  if (status == kRegistrySuccess)
    status = Execute(db, ("PRAGMA application_id=" + std::to_string(kApplicationId) +
                          "; PRAGMA user_version=" + std::to_string(kCurrentFoldVersion))
                             .c_str());
  return status;
}

}  // namespace

LONG ExamineStore(sqlite3* db, StoreContent* content) {
  // One statement, so that both facts come from one snapshot while another process may be
  // making the store.
  int id = 0, objects = 0;
  {
    Statement look;
    int code = look.Prepare(
        db, "SELECT application_id, (SELECT count(*) FROM sqlite_schema) FROM pragma_application_id");
    if (code != SQLITE_OK) return RegistryStatusOf(code);
    StatementRun run(look);
    code = run.Step();
    if (code != SQLITE_ROW) return RegistryStatusOf(code);
    id = static_cast<int>(run.Integer(0));
    objects = static_cast<int>(run.Integer(1));
  }
  const bool empty = id == 0 && objects == 0;
  if (id != kApplicationId && !empty) {
    *content = StoreContent::kForeign;
    return kRegistrySuccess;
  }

  if (!empty) {
    bool ours = false;
    if (const LONG status = HasOurSchema(db, &ours); status != kRegistrySuccess) return status;
    if (!ours) {
      *content = StoreContent::kForeign;
      return kRegistrySuccess;
    }
  }

  // The full check: the quick one misses rows out of key order, on which a write is stored where
  // no read finds it.
  Statement check;
  int code = check.Prepare(db, "PRAGMA integrity_check(1)");
  if (code != SQLITE_OK) return RegistryStatusOf(code);
  StatementRun run(check);
  code = run.Step();
  if (code != SQLITE_ROW) return RegistryStatusOf(code);
  const char* verdict = run.Text(0);
  const bool sound = verdict && std::strcmp(verdict, "ok") == 0;
  *content = !sound ? StoreContent::kForeign : empty ? StoreContent::kEmpty : StoreContent::kOurs;
  return kRegistrySuccess;
}

LONG ExamineStoreFile(const std::string& path, StoreContent* content) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(UriOfFile(path, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                     ConnectionVfs());
  const LONG status = opened == SQLITE_OK ? ExamineStore(db, content) : RegistryStatusOf(opened);
  sqlite3_close(db);
  return status;
}

std::string NewStoreImage() {
  sqlite3* db = nullptr;
  std::string image;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      MakeTables(db) == kRegistrySuccess) {
    sqlite3_int64 size = 0;
    if (unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0)) {
      image.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
      sqlite3_free(bytes);
    }
  }
  sqlite3_close(db);
  // The header's write and read versions, 2 in a database in WAL mode: the mode is the file's,
  // so that no connection ever needs to switch it while others read.
  constexpr std::size_t kWriteVersion = 18, kReadVersion = 19;
  if (image.size() > kReadVersion) image[kWriteVersion] = image[kReadVersion] = 2;
  return image;
}

bool JournalIsWal(sqlite3* db) {
  Statement mode;
  if (mode.Prepare(db, "PRAGMA journal_mode") != SQLITE_OK) return false;
  StatementRun run(mode);
  const char* name = run.Step() == SQLITE_ROW ? run.Text(0) : nullptr;
  return name != nullptr && std::strcmp(name, "wal") == 0;
}

LONG MakeStore(sqlite3* db, std::chrono::milliseconds busyWait) {
  // Changing the journal does not wait for other connections by itself.
  int code = SQLITE_OK;
  const auto deadline = std::chrono::steady_clock::now() + busyWait;
  while ((code = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  LONG status = RegistryStatusOf(code);
  if (status == kRegistrySuccess) status = Execute(db, "BEGIN IMMEDIATE");
  if (status != kRegistrySuccess) return status;
  StoreContent content = StoreContent::kForeign;
  status = ExamineStore(db, &content);
  if (status == kRegistrySuccess && content == StoreContent::kEmpty) {
    status = MakeTables(db);
  } else if (status == kRegistrySuccess && content == StoreContent::kForeign) {
    status = kRegistryBadDatabase;
  }
  if (status == kRegistrySuccess) status = Execute(db, "COMMIT");
  if (status != kRegistrySuccess) Execute(db, "ROLLBACK");
  return status;
}

}  // namespace k7q::platform::registry
