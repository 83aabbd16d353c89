// SPDX-License-Identifier: MIT
// A key's values: read (and remembered), written and deleted, each write one transaction.
#include <sqlite3.h>

#include "platform/Registry.h"
#include "store/FoldVersion.h"
#include "store/NameFolding.h"
#include "store/RegistryStore.h"
#include "store/SqliteStatus.h"
#include "store/ValueDelivery.h"
#include "store/WriterTurn.h"

namespace k7q::platform::registry {

const ReadCache::Value* RegistryStore::FindKnownValue(const ReadCache::ValueAddress& address) {
  ForgetReadsAfterRefold();
  ReadCache::ValueRead read;
  return cache_.FindValue(address, &read);
}

const ReadCache::Value* RegistryStore::FindKnownValueAsConnected(const ReadCache::ValueAddress& address) {
  return Connected(FileCheck::kUnlessRecent) && cache_.Watching() ? FindKnownValue(address) : nullptr;
}

LONG RegistryStore::QueryValue(KeyId key, const ReadCache::ValueAddress& address, DWORD* type, unsigned char* data,
                               DWORD* size) {
  ReadCache::ValueRead read;
  if (const ReadCache::Value* known = cache_.FindValue(address, &read)) return known->Deliver(type, data, size);

  const Name name = NameOf(address.name);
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
  // name with another in a store of one version and two in the other: such names are not kept,
  // nor values by such a path.
  if (name.FoldsAgree() && FoldsAgree(address.path)) cache_.KeepValue(read, found, storedType, stored, storedSize);
  if (!found) return kRegistryFileNotFound;
  return DeliverValue(storedType, stored, storedSize, type, data, size);
}

LONG RegistryStore::SetValue(KeyId key, const Name& name, DWORD type, const unsigned char* data, DWORD size,
                             Clock::time_point deadline) {
  const WriteScope scope(connection_.Database(), queue_);
  if (const LONG status = BeginWrite(deadline); status != kRegistrySuccess) return status;
  RefoldOnce();
  StatementRun put(putValue_);
  put.BindInteger(1, key);
  BindFolded(put, name);
  put.BindName(3, name.spelling);
  put.BindInteger(4, type);
  put.BindBytes(5, data, size);
  if (const LONG status = RegistryStatusOf(put.Step()); status != kRegistrySuccess) return status;
  return Commit();
}

LONG RegistryStore::DeleteValue(KeyId key, const Name& name, Clock::time_point deadline) {
  const WriteScope scope(connection_.Database(), queue_);
  if (const LONG status = BeginWrite(deadline); status != kRegistrySuccess) return status;
  RefoldOnce();
  StatementRun remove(deleteValue_);
  remove.BindInteger(1, key);
  BindFolded(remove, name);
  if (const LONG status = RegistryStatusOf(remove.Step()); status != kRegistrySuccess) return status;
  // Committed all the same, for the names a first write may have folded anew.
  const bool deleted = sqlite3_changes(connection_.Database()) > 0;
  const LONG status = Commit();
  return status == kRegistrySuccess && !deleted ? kRegistryFileNotFound : status;
}

}  // namespace k7q::platform::registry
