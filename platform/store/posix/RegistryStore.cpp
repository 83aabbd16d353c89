// SPDX-License-Identifier: MIT
#include "store/RegistryStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Registry.h"
#include "store/NameFolding.h"
#include "store/SqliteStatus.h"
#include "store/FoldVersion.h"

namespace k7q::platform::registry {
namespace {

// The serial number of the file the process's stores last connected to: the same for every store
// connected to the same file, new for each other file. A store behind it connects anew, so that no
// key opened on one file is used on another.
std::atomic<std::uint64_t> currentFileSerial{0};

// How many times a store of this process folded the store's names anew. A refold may change which
// key a path finds (where a stored fold did not match its name), so every store's cache of key
// paths is then stale.
std::atomic<std::uint64_t> refolds{0};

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

// This writer's turn, held until the write's scope ends, whichever way it ends: then handed on,
// and the connection given its whole wait back.
class HeldTurn {
 public:
  HeldTurn(WriterQueue& queue, sqlite3* db) : queue_(queue), db_(db) {}
  HeldTurn(const HeldTurn&) = delete;
  HeldTurn& operator=(const HeldTurn&) = delete;
  ~HeldTurn() {
    queue_.EndTurn();
    sqlite3_busy_timeout(db_, static_cast<int>(StoreConnection::kBusyWait.count()));
  }

 private:
  WriterQueue& queue_;
  sqlite3* db_;
};

// Every statement that compares names by kFoldedByStoreVersion.
void BindFolded(StatementRun& run, const Name& name) {
  run.BindName(2, name.folded);
  run.BindName(6, name.LegacyFolded());
}

}  // namespace

LONG RegistryStore::Connect(bool create, FileCheck check) {
  const std::string_view path = StorePath();
  if (fileSerial_ != currentFileSerial.load(std::memory_order_acquire) || !connection_.IsCurrent(path, check)) {
    Disconnect();
    const std::string file(path);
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
  if (const LONG status = WaitForTurn(deadline); status != kRegistrySuccess) return status;
  const HeldTurn turn(queue_, connection_.Database());
  RefoldOnce();
  return kRegistrySuccess;
}

LONG RegistryStore::Run(Statement& statement) { return RegistryStatusOf(StatementRun(statement).Step()); }

LONG RegistryStore::WaitForTurn(Clock::time_point deadline) {
  if (!queue_.WaitForTurn(deadline)) return RegistryStatusOf(SQLITE_BUSY);
  // A writer outside the queue (another program on the store) may still hold SQLite's lock.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  sqlite3_busy_timeout(connection_.Database(), static_cast<int>(std::max<long long>(left, 1)));
  return kRegistrySuccess;
}

// A commit whose sync failed has left its frames in the write-ahead log, complete, where the
// recovery after a crash or after the last connection closes would find them committed: a write
// that answered 0 would come back. Any later commit writes over them; this one rewrites the
// database header as it is, and does its work even when its own sync fails too.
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

LONG RegistryStore::FindChild(KeyId parent, const Name& name, KeyId* id, bool* foldsAgree) {
  StatementRun find(findKey_);
  find.BindInteger(1, parent);
  BindFolded(find, name);
  const int code = find.Step();
  if (code == SQLITE_DONE) return kRegistryFileNotFound;
  if (code != SQLITE_ROW) return RegistryStatusOf(code);
  *id = find.Integer(0);
  *foldsAgree = *foldsAgree && name.FoldsAgree() && FoldsAgree(find.Name(1));
  return kRegistrySuccess;
}

LONG RegistryStore::FindPath(KeyId parent, WideView path, KeyId* id) {
  if (const std::uint64_t now = refolds.load(std::memory_order_acquire); now != refoldsSeen_) {
    cache_.ForgetReads();
    refoldsSeen_ = now;
  }
  if (cache_.FindKey(parent, path, id)) return kRegistrySuccess;
  KeyId current = parent;
  // Only a path that stores of either fold version find alike is kept: the store's version may
  // change under us.
  bool foldsAgree = true;
  for (const Name& name : NamesOfPath(path)) {
    const LONG status = FindChild(current, name, &current, &foldsAgree);
    if (status != kRegistrySuccess) return status;
  }
  if (foldsAgree) cache_.KeepKey(parent, path, current);
  *id = current;
  return kRegistrySuccess;
}

LONG RegistryStore::CreatePath(KeyId parent, WideView path, KeyId* id, Clock::time_point deadline) {
  if (const LONG status = RefoldBeforeFirstWrite(deadline); status != kRegistrySuccess) return status;
  // Most writes go to keys that exist: find them without taking the write lock.
  const LONG found = FindPath(parent, path, id);
  if (found != kRegistryFileNotFound) return found;

  LONG status = WaitForTurn(deadline);
  if (status != kRegistrySuccess) return status;
  const HeldTurn turn(queue_, connection_.Database());
  status = Run(begin_);
  if (status != kRegistrySuccess) return status;
  KeyId current = parent;
  bool foldsAgree = true;
  for (const Name& name : NamesOfPath(path)) {
    status = FindChild(current, name, &current, &foldsAgree);
    if (status != kRegistryFileNotFound) {
      if (status == kRegistrySuccess) continue;
      break;
    }
    foldsAgree = foldsAgree && name.FoldsAgree();
    StatementRun insert(insertKey_);
    insert.BindInteger(1, current);
    BindFolded(insert, name);
    insert.BindName(3, name.spelling);
    status = RegistryStatusOf(insert.Step());
    if (status != kRegistrySuccess) break;
    current = sqlite3_last_insert_rowid(connection_.Database());
  }
  int committed = SQLITE_OK;
  if (status == kRegistrySuccess) {
    committed = StatementRun(commit_).Step();
    status = RegistryStatusOf(committed);
  }
  if (status != kRegistrySuccess) {
    Run(rollback_);
    if (committed == SQLITE_IOERR_FSYNC) CoverFailedCommit();
    return status;
  }
  if (foldsAgree) cache_.KeepKey(parent, path, current);
  *id = current;
  return kRegistrySuccess;
}

namespace {

// RegQueryValueExW's handing over of a found value.
LONG Deliver(DWORD storedType, const unsigned char* stored, std::size_t storedSize, DWORD* type, unsigned char* data,
             DWORD* size) {
  if (type != nullptr) *type = storedType;
  if (size == nullptr) return kRegistrySuccess;
  const DWORD room = *size;
  *size = static_cast<DWORD>(storedSize);
  if (data == nullptr) return kRegistrySuccess;
  if (room < storedSize) return kRegistryMoreData;
  if (storedSize > 0) std::memcpy(data, stored, storedSize);
  return kRegistrySuccess;
}

// RegEnumKeyExW's and RegEnumValueW's handing over of an entry's name.
LONG DeliverName(WideView spelling, WCHAR* name, DWORD* nameLength) {
  if (*nameLength <= spelling.size()) return kRegistryMoreData;
  spelling.copy(name, spelling.size());
  name[spelling.size()] = 0;
  *nameLength = static_cast<DWORD>(spelling.size());
  return kRegistrySuccess;
}

}  // namespace

LONG RegistryStore::QueryValue(KeyId key, WideView spelling, DWORD* type, unsigned char* data, DWORD* size) {
  ReadCache::ValueRead read;
  if (const ReadCache::Value* known = cache_.FindValue(key, spelling, &read)) {
    if (!known->found) return kRegistryFileNotFound;
    return Deliver(known->type, known->data.data(), known->data.size(), type, data, size);
  }

  const Name name = NameOf(spelling);
  StatementRun get(getValue_);
  get.BindInteger(1, key);
  BindFolded(get, name);
  const int code = get.Step();
  if (code != SQLITE_DONE && code != SQLITE_ROW) return RegistryStatusOf(code);
  const bool found = code == SQLITE_ROW;
  const auto storedType = found ? static_cast<DWORD>(get.Integer(0)) : 0;
  const unsigned char* stored = found ? get.Bytes(1) : nullptr;
  const std::size_t storedSize = found ? get.ByteCount(1) : 0;
  // A store changes its fold version only by a commit, but a name whose folds differ may be one
  // name with another in a store of one version and two in the other: such names are not kept.
  if (name.FoldsAgree()) cache_.KeepValue(read, found, storedType, stored, storedSize);
  if (!found) return kRegistryFileNotFound;
  return Deliver(storedType, stored, storedSize, type, data, size);
}

LONG RegistryStore::SetValue(KeyId key, const Name& name, DWORD type, const unsigned char* data, DWORD size,
                             Clock::time_point deadline) {
  if (const LONG status = WaitForTurn(deadline); status != kRegistrySuccess) return status;
  const HeldTurn turn(queue_, connection_.Database());
  RefoldOnce();
  int committed = SQLITE_OK;
  {
    StatementRun put(putValue_);
    put.BindInteger(1, key);
    BindFolded(put, name);
    put.BindName(3, name.spelling);
    put.BindInteger(4, type);
    put.BindBytes(5, data, size);
    // One statement in autocommit: committed, at full sync, when the step returns.
    committed = put.Step();
  }
  if (committed == SQLITE_IOERR_FSYNC) CoverFailedCommit();
  return RegistryStatusOf(committed);
}

LONG RegistryStore::DeleteValue(KeyId key, const Name& name, Clock::time_point deadline) {
  if (const LONG status = WaitForTurn(deadline); status != kRegistrySuccess) return status;
  const HeldTurn turn(queue_, connection_.Database());
  RefoldOnce();
  int committed = SQLITE_OK;
  int deleted = 0;
  {
    StatementRun remove(deleteValue_);
    remove.BindInteger(1, key);
    BindFolded(remove, name);
    committed = remove.Step();
    deleted = sqlite3_changes(connection_.Database());
  }
  if (committed == SQLITE_IOERR_FSYNC) CoverFailedCommit();
  if (committed == SQLITE_DONE && deleted == 0) return kRegistryFileNotFound;
  return RegistryStatusOf(committed);
}

LONG RegistryStore::NameAt(Statement& names, KeyId key, DWORD index, WideString* stored, WideString* spelling) {
  struct Row {
    WideString order, stored, spelling;
  };
  std::vector<Row> rows;
  {
    StatementRun list(names);
    list.BindInteger(1, key);
    int code = SQLITE_OK;
    while ((code = list.Step()) == SQLITE_ROW) {
      WideString name = list.Name(1);
      // The registry's order is that of the fold of today's stores, unit by unit; a stored fold
      // may be of the legacy fold, and SQL would compare its bytes, low byte first.
      rows.push_back({FoldName(name), list.Name(0), std::move(name)});
    }
    if (code != SQLITE_DONE) return RegistryStatusOf(code);
  }
  if (index >= rows.size()) return kRegistryNoMoreItems;
  const auto at = rows.begin() + index;
  std::nth_element(rows.begin(), at, rows.end(), [](const Row& a, const Row& b) {
    return a.order != b.order ? a.order < b.order : a.stored < b.stored;
  });
  *stored = std::move(at->stored);
  *spelling = std::move(at->spelling);
  return kRegistrySuccess;
}

LONG RegistryStore::EnumKey(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength) {
  WideString stored, spelling;
  if (const LONG status = NameAt(keyNames_, key, index, &stored, &spelling); status != kRegistrySuccess) return status;
  return DeliverName(spelling, name, nameLength);
}

LONG RegistryStore::EnumValue(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type,
                              unsigned char* data, DWORD* size) {
  // One snapshot for finding the value's place and reading it, as another process may delete it.
  if (const LONG status = Run(beginRead_); status != kRegistrySuccess) return status;
  const LONG status = EnumValueInRead(key, index, name, nameLength, type, data, size);
  Run(rollback_);  // ends the read, which changed nothing
  return status;
}

LONG RegistryStore::EnumValueInRead(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type,
                                    unsigned char* data, DWORD* size) {
  WideString stored, spelling;
  if (const LONG status = NameAt(valueNames_, key, index, &stored, &spelling); status != kRegistrySuccess) return status;
  StatementRun entry(valueEntry_);
  entry.BindInteger(1, key);
  entry.BindName(2, stored);
  const int code = entry.Step();
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? kRegistryNoMoreItems : RegistryStatusOf(code);
  const LONG named = DeliverName(spelling, name, nameLength);
  // A name that does not fit leaves the data alone; its type and size are still told.
  const LONG delivered = Deliver(static_cast<DWORD>(entry.Integer(0)), entry.Bytes(1), entry.ByteCount(1), type,
                                 named == kRegistrySuccess ? data : nullptr, size);
  return named != kRegistrySuccess ? named : delivered;
}

}  // namespace k7q::platform::registry
