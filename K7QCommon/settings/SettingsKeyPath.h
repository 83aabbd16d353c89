// SPDX-License-Identifier: MIT
// Where the settings of the product family live below HKEY_LOCAL_MACHINE.
#pragma once

#include <K7QFramework/CString.h>

namespace k7q::settings {

// "SOFTWARE\Zelmora\level1\level2", then "\level3" when level 3 is given (even empty).
CString BuildSettingsKeyPath(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3);

}  // namespace k7q::settings
