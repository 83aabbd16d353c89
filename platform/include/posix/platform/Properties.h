// SPDX-License-Identifier: MIT
// The named properties in which the Linux target differs from the Windows one.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <cstddef>

namespace k7q::platform {

// Linux file names keep letter case apart: "/data/A" and "/data/a" are two entries.
inline constexpr bool kFileNamesIgnoreCase = false;

// The separator of the paths the file system hands back.
inline constexpr WCHAR kNativeSeparator = u'/';

// The longest path the file search reaches: Linux paths of any length are opened in pieces.
inline constexpr std::size_t kLongestPath = 1 << 20;

// The directory listing tells a subdirectory's identity only on some file systems (those whose
// listed inodes are the directories' own: ext4, XFS, tmpfs), not on every one
// (platform::ListedEntry::fileIndex).
inline constexpr bool kListingTellsFileIndex = false;
// A subdirectory is opened by name from its parent's handle, so that a walk opens a parent
// again to reach the directories left in it (platform::OpenSubdirectory).
inline constexpr bool kSubdirectoryOpensFromParent = true;

}  // namespace k7q::platform
