// SPDX-License-Identifier: MIT
// The key below HKEY_LOCAL_MACHINE that holds the product family's machine-wide settings. Here,
// the lowest floor that both the library's settings and the k7q tool see, so that they name one key.
#pragma once

#include <K7QFramework/PlatformTypes.h>

namespace k7q::platform {

inline constexpr WCHAR kVendorKeyPath[] = K7Q_TEXT("SOFTWARE\\Zelmora");

}  // namespace k7q::platform
