// SPDX-License-Identifier: MIT
// Directories on Windows: opened by full path, and listed through the handle opened, which tells
// each subdirectory's file index along with its name, so that a directory costs one opening.
#include <windows.h>

#include "platform/DirectoryListing.h"

namespace k7q::platform {
namespace {

// Opening a directory follows a link to its target, whose volume and file index name it.
bool OpenByPath(WideView path, DirectoryHandle& directory, unsigned traits = 0) {
  const HANDLE opened = CreateFileW(WideString(path).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  directory.Adopt(reinterpret_cast<std::intptr_t>(opened), traits);
  return true;
}

void Append(DirectoryListing& listing, WideView name, DWORD attributes, std::uint64_t fileIndex, WideView fileSuffix) {
  if (!KeepsEntry(name, attributes, fileSuffix)) return;
  listing.entries.push_back({static_cast<std::uint32_t>(listing.names.size()), static_cast<std::uint32_t>(name.size()),
                             attributes, fileIndex});
  listing.names.append(name);
}

// Any other pattern is left to the system's own search, which also matches short names and
// folds case as the file system does.
bool ListMatching(WideView path, WideView namePattern, DirectoryListing& listing, WideView fileSuffix) {
  const WideString searched = WideString(path) + WideString(namePattern);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(searched.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    Append(listing, found.cFileName, found.dwFileAttributes, 0, fileSuffix);
  } while (::FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace

void DirectoryHandle::Close() {
  if (value_ == kClosed) return;
  const DWORD failure = GetLastError();
  CloseHandle(reinterpret_cast<HANDLE>(value_));
  SetLastError(failure);
  value_ = kClosed;
}

bool ResolveSearchPattern(const WCHAR* pattern, SearchStart& start) {
  if (pattern == nullptr) return false;
  // The searched directory as a full path: the pattern's full form without its last part.
  const DWORD needed = GetFullPathNameW(pattern, 0, nullptr, nullptr);
  if (needed == 0) return false;
  WideString full(needed, L'\0');
  WCHAR* lastPart = nullptr;
  const DWORD length = GetFullPathNameW(pattern, needed, full.data(), &lastPart);
  if (length == 0 || length >= needed) return false;
  const std::size_t rootLength = lastPart != nullptr ? static_cast<std::size_t>(lastPart - full.data()) : length;
  start.namePattern = full.substr(rootLength, length - rootLength);
  full.resize(rootLength);
  start.root = std::move(full);
  return true;
}

bool OpenDirectory(WideView path, DirectoryHandle& directory) { return OpenByPath(path, directory); }

bool OpenSubdirectory(const DirectoryHandle&, WideView, WideView path, DirectoryHandle& child) {
  // The listing tells no link's or mount point's file index: any other entry is what it names.
  return OpenByPath(path, child, DirectoryHandle::kListedEntry);
}

bool OpenAncestor(const DirectoryHandle&, std::size_t, WideView path, DirectoryHandle& ancestor) {
  return OpenByPath(path, ancestor);
}

bool IdentifyDirectory(const DirectoryHandle& directory, DirectoryIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(directory.Value()), &information)) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return true;
}

// Windows gives a process millions of handles, and its paths end long before that many levels.
std::size_t DirectoryHandleBudget() { return 1 << 16; }

bool ListDirectory(const DirectoryHandle& directory, WideView path, WideView namePattern, DirectoryListing& listing,
                   WideView fileSuffix) {
  if (!MatchesEveryName(namePattern)) return ListMatching(path, namePattern, listing, fileSuffix);
  const HANDLE handle = reinterpret_cast<HANDLE>(directory.Value());
  const std::size_t before = listing.entries.size();
  alignas(8) unsigned char records[32768];
  // The first read starts from the directory's first entry whatever was read through the handle.
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(handle, kind, records, sizeof records)) {
    kind = FileIdBothDirectoryInfo;
    for (const unsigned char* at = records;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      // A link's or a mount point's entry names the link itself, not where it leads.
      const bool leadsElsewhere = (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      Append(listing, WideView(entry->FileName, entry->FileNameLength / sizeof(WCHAR)), entry->FileAttributes,
             leadsElsewhere ? 0 : static_cast<std::uint64_t>(entry->FileId.QuadPart), fileSuffix);
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
  if (GetLastError() != ERROR_NO_MORE_FILES) return false;
  // As the system's search reports a directory with nothing in it.
  if (listing.entries.size() == before) SetLastError(ERROR_FILE_NOT_FOUND);
  return true;
}

}  // namespace k7q::platform
