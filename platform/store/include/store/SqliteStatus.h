// SPDX-License-Identifier: MIT
// The registry's return code for an SQLite result code.
#pragma once

#include <K7QFramework/PlatformTypes.h>

namespace k7q::platform::registry {

LONG RegistryStatusOf(int sqliteCode);

}  // namespace k7q::platform::registry
