// SPDX-License-Identifier: MIT
// The named properties in which the Windows target differs from the Linux one.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <cstddef>

namespace k7q::platform {

// Windows file names ignore letter case.
inline constexpr bool kFileNamesIgnoreCase = true;

// The separator of the paths the file system hands back.
inline constexpr WCHAR kNativeSeparator = L'\\';

// The longest path the file search reaches: the system's path limit.
inline constexpr std::size_t kLongestPath = MAX_PATH - 1;

}  // namespace k7q::platform
