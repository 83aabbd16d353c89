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

// The directory listing tells each subdirectory's file index, so that entering it asks the
// system for no identity (platform::ListedEntry::fileIndex).
inline constexpr bool kListingTellsFileIndex = true;
// A subdirectory is opened by its full path, whatever handle its parent holds: a walk does not
// open a parent again to reach the directories left in it (platform::OpenSubdirectory).
inline constexpr bool kSubdirectoryOpensFromParent = false;

}  // namespace k7q::platform
