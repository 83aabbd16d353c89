#include "registry/RegistryStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Registry.h"
#include "registry/SqliteStatus.h"

namespace k7q::platform::registry {

LONG RegistryStore::Connect(bool create, FileCheck check) {
  const std::string path = StorePath();
  if (!connection_.IsCurrent(path, check)) {
    Disconnect();
    LONG status = connection_.Open(path, create);
    if (status == kRegistrySuccess) status = Prepare();
    if (status != kRegistrySuccess) {
      Disconnect();
      return status;
    }
    cache_.Watch(connection_.Database());
  }
  return create && !connection_.Writable() ? kRegistryAccessDenied : kRegistrySuccess;
}

void RegistryStore::Disconnect() {
  const bool inherited = connection_.Inherited();
  for (Statement* statement : {&findKey_, &insertKey_, &getValue_, &putValue_, &begin_, &commit_, &rollback_,
                               &deleteValue_, &keyNames_, &keySpelling_, &valueNames_, &valueEntry_, &beginRead_}) {
    if (inherited)
      statement->Abandon();
    else
      statement->Finalize();
  }
  connection_.Close();
  cache_.Forget();
  ++generation_;
}

LONG RegistryStore::Prepare() {
  const struct {
    Statement* statement;
    const char* sql;
  } statements[] = {
      {&findKey_, "SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2"},
      {&insertKey_, "INSERT INTO registry_keys(parent, folded, name) VALUES(?1, ?2, ?3)"},
      {&getValue_, "SELECT type, data FROM registry_values WHERE key = ?1 AND folded = ?2"},
      // A value keeps the spelling of its name from its first write.
      {&putValue_,
       "INSERT INTO registry_values(key, folded, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
       " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"},
      {&deleteValue_, "DELETE FROM registry_values WHERE key = ?1 AND folded = ?2"},
      {&keyNames_, "SELECT folded FROM registry_keys WHERE parent = ?1"},
      {&keySpelling_, "SELECT name FROM registry_keys WHERE parent = ?1 AND folded = ?2"},
      {&valueNames_, "SELECT folded FROM registry_values WHERE key = ?1"},
      {&valueEntry_, "SELECT name, type, data FROM registry_values WHERE key = ?1 AND folded = ?2"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&beginRead_, "BEGIN DEFERRED"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& entry : statements) {
    const int code = entry.statement->Prepare(connection_.Database(), entry.sql, true);
    if (code != SQLITE_OK) return RegistryStatusOf(code);
  }
  return kRegistrySuccess;
}

LONG RegistryStore::Run(Statement& statement) { return RegistryStatusOf(StatementRun(statement).Step()); }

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

LONG RegistryStore::FindChild(KeyId parent, const Name& name, KeyId* id) {
  StatementRun find(findKey_);
  find.BindInteger(1, parent);
  find.BindName(2, name.folded);
  const int code = find.Step();
  if (code == SQLITE_DONE) return kRegistryFileNotFound;
  if (code != SQLITE_ROW) return RegistryStatusOf(code);
  *id = find.Integer(0);
  return kRegistrySuccess;
}

LONG RegistryStore::FindPath(KeyId parent, const std::vector<Name>& path, KeyId* id) {
  if (cache_.FindKey(parent, path, id)) return kRegistrySuccess;
  KeyId current = parent;
  for (const Name& name : path) {
    const LONG status = FindChild(current, name, &current);
    if (status != kRegistrySuccess) return status;
  }
  cache_.KeepKey(parent, path, current);
  *id = current;
  return kRegistrySuccess;
}

LONG RegistryStore::CreatePath(KeyId parent, const std::vector<Name>& path, KeyId* id) {
  // Most writes go to keys that exist: find them without taking the write lock.
  const LONG found = FindPath(parent, path, id);
  if (found != kRegistryFileNotFound) return found;

  LONG status = Run(begin_);
  if (status != kRegistrySuccess) return status;
  KeyId current = parent;
  for (const Name& name : path) {
    status = FindChild(current, name, &current);
    if (status != kRegistryFileNotFound) {
      if (status == kRegistrySuccess) continue;
      break;
    }
    StatementRun insert(insertKey_);
    insert.BindInteger(1, current);
    insert.BindName(2, name.folded);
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
  cache_.KeepKey(parent, path, current);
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
LONG DeliverName(const unsigned char* spelling, std::size_t spellingBytes, WCHAR* name, DWORD* nameLength) {
  const std::size_t length = spellingBytes / sizeof(WCHAR);
  if (*nameLength <= length) return kRegistryMoreData;
  if (length > 0) std::memcpy(name, spelling, length * sizeof(WCHAR));
  name[length] = 0;
  *nameLength = static_cast<DWORD>(length);
  return kRegistrySuccess;
}

WideString NameOfBytes(const unsigned char* bytes, std::size_t size) {
  WideString name(size / sizeof(WCHAR), 0);
  if (!name.empty()) std::memcpy(name.data(), bytes, name.size() * sizeof(WCHAR));
  return name;
}

}  // namespace

LONG RegistryStore::QueryValue(KeyId key, const Name& name, DWORD* type, unsigned char* data, DWORD* size) {
  ReadCache::ValueRead read;
  if (const ReadCache::Value* known = cache_.FindValue(key, name, &read)) {
    if (!known->found) return kRegistryFileNotFound;
    return Deliver(known->type, known->data.data(), known->data.size(), type, data, size);
  }

  StatementRun get(getValue_);
  get.BindInteger(1, key);
  get.BindName(2, name.folded);
  const int code = get.Step();
  if (code != SQLITE_DONE && code != SQLITE_ROW) return RegistryStatusOf(code);
  const bool found = code == SQLITE_ROW;
  const auto storedType = found ? static_cast<DWORD>(get.Integer(0)) : 0;
  const unsigned char* stored = found ? get.Bytes(1) : nullptr;
  const std::size_t storedSize = found ? get.ByteCount(1) : 0;
  cache_.KeepValue(read, found, storedType, stored, storedSize);
  if (!found) return kRegistryFileNotFound;
  return Deliver(storedType, stored, storedSize, type, data, size);
}

LONG RegistryStore::SetValue(KeyId key, const Name& name, DWORD type, const unsigned char* data, DWORD size) {
  int committed = SQLITE_OK;
  {
    StatementRun put(putValue_);
    put.BindInteger(1, key);
    put.BindName(2, name.folded);
    put.BindName(3, name.spelling);
    put.BindInteger(4, type);
    put.BindBytes(5, data, size);
    // One statement in autocommit: committed, at full sync, when the step returns.
    committed = put.Step();
  }
  if (committed == SQLITE_IOERR_FSYNC) CoverFailedCommit();
  return RegistryStatusOf(committed);
}

LONG RegistryStore::DeleteValue(KeyId key, const Name& name) {
  int committed = SQLITE_OK;
  int deleted = 0;
  {
    StatementRun remove(deleteValue_);
    remove.BindInteger(1, key);
    remove.BindName(2, name.folded);
    committed = remove.Step();
    deleted = sqlite3_changes(connection_.Database());
  }
  if (committed == SQLITE_IOERR_FSYNC) CoverFailedCommit();
  if (committed == SQLITE_DONE && deleted == 0) return kRegistryFileNotFound;
  return RegistryStatusOf(committed);
}

LONG RegistryStore::NameAt(Statement& names, KeyId key, DWORD index, WideString* folded) {
  // The folded names are kept as UTF-16 bytes, whose order in SQL is not the code units': the
  // order is made here.
  std::vector<WideString> all;
  {
    StatementRun list(names);
    list.BindInteger(1, key);
    int code = SQLITE_OK;
    while ((code = list.Step()) == SQLITE_ROW) all.push_back(NameOfBytes(list.Bytes(0), list.ByteCount(0)));
    if (code != SQLITE_DONE) return RegistryStatusOf(code);
  }
  if (index >= all.size()) return kRegistryNoMoreItems;
  std::nth_element(all.begin(), all.begin() + index, all.end());
  *folded = std::move(all[index]);
  return kRegistrySuccess;
}

LONG RegistryStore::EnumKey(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength) {
  // Keys are never deleted: the one found by its place is still there when its spelling is read.
  WideString folded;
  if (const LONG status = NameAt(keyNames_, key, index, &folded); status != kRegistrySuccess) return status;
  StatementRun spelling(keySpelling_);
  spelling.BindInteger(1, key);
  spelling.BindName(2, folded);
  const int code = spelling.Step();
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? kRegistryNoMoreItems : RegistryStatusOf(code);
  return DeliverName(spelling.Bytes(0), spelling.ByteCount(0), name, nameLength);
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
  WideString folded;
  if (const LONG status = NameAt(valueNames_, key, index, &folded); status != kRegistrySuccess) return status;
  StatementRun entry(valueEntry_);
  entry.BindInteger(1, key);
  entry.BindName(2, folded);
  const int code = entry.Step();
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? kRegistryNoMoreItems : RegistryStatusOf(code);
  const LONG named = DeliverName(entry.Bytes(0), entry.ByteCount(0), name, nameLength);
  // A name that does not fit leaves the data alone; its type and size are still told.
  const LONG delivered = Deliver(static_cast<DWORD>(entry.Integer(1)), entry.Bytes(2), entry.ByteCount(2), type,
                                 named == kRegistrySuccess ? data : nullptr, size);
  return named != kRegistrySuccess ? named : delivered;
}

}  // namespace k7q::platform::registry
