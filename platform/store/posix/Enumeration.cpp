// SPDX-License-Identifier: MIT
// A key's subkeys and values by index, in the registry's order.
#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "store/NameFolding.h"
#include "store/RegistryStore.h"
#include "store/SqliteStatus.h"
#include "store/ValueDelivery.h"

namespace k7q::platform::registry {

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
  const LONG delivered = DeliverValue(static_cast<DWORD>(entry.Integer(0)), entry.Bytes(1), entry.ByteCount(1), type,
                                      named == kRegistrySuccess ? data : nullptr, size);
  return named != kRegistrySuccess ? named : delivered;
}

}  // namespace k7q::platform::registry
