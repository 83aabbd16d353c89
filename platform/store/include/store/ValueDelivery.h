// SPDX-License-Identifier: MIT
// Handing a stored value or name over to the caller's buffers, as the registry's calls do.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstddef>

namespace k7q::platform::registry {

// RegQueryValueExW's handing over of a found value.
LONG DeliverValue(DWORD storedType, const unsigned char* stored, std::size_t storedSize, DWORD* type,
                  unsigned char* data, DWORD* size);

// RegEnumKeyExW's and RegEnumValueW's handing over of an entry's name.
LONG DeliverName(WideView spelling, WCHAR* name, DWORD* nameLength);

}  // namespace k7q::platform::registry
