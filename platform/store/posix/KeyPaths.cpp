// SPDX-License-Identifier: MIT
// Key paths: found from a parent key one name at a time, remembered once found, and made where
// they are missing.
#include <sqlite3.h>

#include <vector>

#include "platform/Registry.h"
#include "store/FoldVersion.h"
#include "store/NameFolding.h"
#include "store/RegistryStore.h"
#include "store/SqliteStatus.h"
#include "store/WriterTurn.h"

namespace k7q::platform::registry {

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

bool RegistryStore::FindKnownPath(KeyId parent, WideView path, KeyId* id) {
  ForgetReadsAfterRefold();
  return cache_.FindKey(parent, path, id);
}

LONG RegistryStore::FindPath(KeyId parent, WideView path, KeyId* id) {
  if (FindKnownPath(parent, path, id)) return kRegistrySuccess;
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

  const WriteScope scope(connection_.Database(), queue_);
  LONG status = BeginWrite(deadline);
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
  if (status == kRegistrySuccess) status = Commit();
  if (status != kRegistrySuccess) return status;
  if (foldsAgree) cache_.KeepKey(parent, path, current);
  *id = current;
  return kRegistrySuccess;
}

}  // namespace k7q::platform::registry
