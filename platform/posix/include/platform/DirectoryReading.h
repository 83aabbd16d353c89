// SPDX-License-Identifier: MIT
// Reading directories on POSIX systems, for the directory listing and the first-match search:
// Windows-style patterns in, native paths and Windows-style attributes out. The reading itself
// is the system's own (getdents64 on Linux).
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/DirectoryListing.h"

namespace k7q::platform {

// A pattern taken apart at its last separator ('\' or '/'): the directory as a file name
// ("" for the current one, else ending in '/'), and the final component.
struct PatternParts {
  std::string directory;
  WideString name;
};
PatternParts SplitPattern(const WCHAR* pattern);

// The full path of `directory` by the platform's rule: relative to the current directory,
// "." and ".." collapsed, links left alone; it ends in '/'. Empty when the current directory
// cannot be read.
std::string FullDirectoryPath(const std::string& directory);

// Opens a directory for reading, whatever the length of its path: one longer than the system
// takes at once is opened piece by piece. -1 with errno set on failure.
int OpenDirectory(const std::string& path);

// Identity of an open directory: its device and inode.
bool IdentifyDirectory(int directory, std::uint64_t& volume, std::uint64_t& index);

// Appends to `names` the name of every entry of the open `directory` that matches `pattern`
// and that KeepsEntry() with `fileSuffix`, and hands `visit` where it stands there with its
// attributes (links followed) and, for an entry the listing itself names a directory (not a
// link), its inode as listed (else 0); stops early when `visit` answers false. False, with errno
// set, when reading failed.
using EntryVisitor =
    std::function<bool(std::size_t offset, std::size_t length, DWORD attributes, std::uint64_t directoryInode)>;
bool ReadDirectory(int directory, WideView pattern, WideString& names, const EntryVisitor& visit,
                   WideView fileSuffix = {});

}  // namespace k7q::platform
