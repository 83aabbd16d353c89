// Listing a directory for the enumerator: the entries whose names match a Windows-style
// pattern, with their attributes, read whole in one go, and the directory's identity.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k7q::platform {

inline constexpr DWORD kDirectoryAttribute = 0x10;
inline constexpr DWORD kArchiveAttribute = 0x20;

// Which directory was listed, the same through every link that leads to it: the volume serial
// and file index on Windows, the device and inode on Linux.
struct DirectoryIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const DirectoryIdentity&, const DirectoryIdentity&) = default;
};

// A search pattern taken apart: the searched directory as a full path by the platform's rule
// (relative to the current directory, "." and ".." collapsed, links left alone), in native
// form and ending in a separator, and the pattern for the names in it.
struct SearchStart {
  WideString root;
  WideString namePattern;
};
// False, with the thread's last error set, when the pattern names no directory to search.
bool ResolveSearchPattern(const WCHAR* pattern, SearchStart& start);

// One listed entry: its name at names[offset, offset + length) of the listing's name buffer.
struct ListedEntry {
  std::size_t offset;
  std::size_t length;
  DWORD attributes;
};
struct DirectoryListing {
  WideString names;  // every name back to back: one allocation per directory, not per entry
  std::vector<ListedEntry> entries;
  DirectoryIdentity identity;
  bool identified = false;  // false where the system gives no identity
};

// Lists the entries of `root` (a full path ending in a separator) whose names match
// `namePattern`. False, with the thread's last error set, when the directory cannot be read or
// no entry matches.
bool ListDirectory(const WideString& root, WideView namePattern, DirectoryListing& listing);

}  // namespace k7q::platform
