// SPDX-License-Identifier: MIT
#include "store/ValueDelivery.h"

#include <cstring>

#include "platform/Registry.h"

namespace k7q::platform::registry {

// Hands a stored value or a name to a caller's buffer; a value's full size is reported through
// size even when the data does not fit, so the caller can retry with more room.
LONG DeliverValue(DWORD storedType, const unsigned char* stored, std::size_t storedSize, DWORD* type,
                  unsigned char* data, DWORD* size) {
  if (type != nullptr) *type = storedType;
  if (size == nullptr) return kRegistrySuccess;
  const DWORD room = *size;
  *size = static_cast<DWORD>(storedSize);
  if (data == nullptr) return kRegistrySuccess;
  if (room < storedSize) return kRegistryMoreData;
  if (storedSize > 0) std::memcpy(data, stored, storedSize);
  return kRegistrySuccess;
}

LONG DeliverName(WideView spelling, WCHAR* name, DWORD* nameLength) {
  // Equal lengths are refused too, for the closing null: a name of 5 units needs room for 6, and
  // reports 5.
  if (*nameLength <= spelling.size()) return kRegistryMoreData;
  spelling.copy(name, spelling.size());
  name[spelling.size()] = 0;
  *nameLength = static_cast<DWORD>(spelling.size());
  return kRegistrySuccess;
}

}  // namespace k7q::platform::registry
