// SPDX-License-Identifier: MIT
// Directories for the enumerator and the file search: opened from a full path or relative to an
// open one, identified, and listed (the entries whose names match a Windows-style pattern, with
// their attributes and, where the system tells them, the subdirectories' identities, read whole
// in one go).
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k7q::platform {

inline constexpr DWORD kDirectoryAttribute = 0x10;
inline constexpr DWORD kArchiveAttribute = 0x20;

// Which directory was opened, the same through every link that leads to it: the volume serial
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

// An open directory: a descriptor on Linux, where the directories in it are opened by name
// relative to it, so that no path is resolved again however deep it lies; a handle on Windows,
// through which the directory is listed while paths are opened whole. Closed when it ends.
class DirectoryHandle {
 public:
  // What the platform learnt of the directory as it opened it, its traits:
  // opened as the entry its parent's listing names, on the parent's volume, through no mount,
  // so that the file index that listing gave (ListedEntry::fileIndex) is its identity;
  static constexpr unsigned kListedEntry = 1;
  // its listing tells the file indexes of its subdirectories (the platform's own note).
  static constexpr unsigned kListsFileIndexes = 2;

  DirectoryHandle() = default;
  DirectoryHandle(DirectoryHandle&& other) noexcept : value_(other.value_), traits_(other.traits_) {
    other.value_ = kClosed;
  }
  DirectoryHandle& operator=(DirectoryHandle&& other) noexcept {
    if (this != &other) {
      Close();
      value_ = other.value_;
      traits_ = other.traits_;
      other.value_ = kClosed;
    }
    return *this;
  }
  ~DirectoryHandle() { Close(); }

  bool IsOpen() const { return value_ != kClosed; }
  void Close();
  bool Has(unsigned trait) const { return IsOpen() && (traits_ & trait) != 0; }

  // For the platform's own implementation.
  std::intptr_t Value() const { return value_; }
  void Adopt(std::intptr_t value, unsigned traits = 0) {
    Close();
    value_ = value;
    traits_ = traits;
  }

 private:
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t value_ = kClosed;
  unsigned traits_ = 0;
};

// Each opening gets the full path of the directory (native, ending in a separator) and, where
// it lies below an open one, that handle: each platform opens by the one it can use. On
// failure the thread's last error is left as the failed call set it.
bool OpenDirectory(WideView path, DirectoryHandle& directory);
// `name` is the directory's entry in `parent`; `child` has the trait kListedEntry where the
// opening reached that entry itself. Where kSubdirectoryOpensFromParent is false, `parent` may
// have been closed.
bool OpenSubdirectory(const DirectoryHandle& parent, WideView name, WideView path, DirectoryHandle& child);
// The directory `levels` levels above `descendant`, by the system's own links to parents; not
// always the one a route through links came down from, so the caller compares identities.
bool OpenAncestor(const DirectoryHandle& descendant, std::size_t levels, WideView path, DirectoryHandle& ancestor);

bool IdentifyDirectory(const DirectoryHandle& directory, DirectoryIdentity& identity);

// How many directory handles one search may keep open at once without crowding the
// process's limit on open files.
std::size_t DirectoryHandleBudget();

// True when `pattern` matches every name by the Windows rules, so that no name need be tested.
inline bool MatchesEveryName(WideView pattern) { return pattern == K7Q_TEXT("*") || pattern == K7Q_TEXT("*.*"); }

// One listed entry: its name at names[offset, offset + length) of the listing's name buffer.
struct ListedEntry {
  std::uint32_t offset;
  std::uint32_t length;
  DWORD attributes;
  // Where the listing tells it (Windows, for a listing of every name; Linux, on file systems
  // whose listed inodes are the directories' own): a subdirectory's file index on the listed
  // directory's volume, so that its identity needs no call of its own. It names the directory
  // its opening reaches only where that handle has the trait kListedEntry: a mount point's is
  // the covered directory's. 0 where the listing tells none, and for a link.
  std::uint64_t fileIndex;
};
struct DirectoryListing {
  WideString names;  // every name back to back: one allocation per directory, not per entry
  std::vector<ListedEntry> entries;
};

// Whether a listing that keeps only the files whose names end with `fileSuffix` keeps this
// entry: every directory does, and with an empty suffix every file.
inline bool KeepsEntry(WideView name, DWORD attributes, WideView fileSuffix) {
  return (attributes & kDirectoryAttribute) != 0 || name.ends_with(fileSuffix);
}

// Appends the entries of the open `directory` (whose full path is `path`) that match
// `namePattern` and that KeepsEntry() with `fileSuffix`, so that a search spends nothing on the
// files it would pass by; a directory is listed once per opening. False, with the thread's last
// error set, when it cannot be read.
bool ListDirectory(const DirectoryHandle& directory, WideView path, WideView namePattern, DirectoryListing& listing,
                   WideView fileSuffix = {});

}  // namespace k7q::platform
