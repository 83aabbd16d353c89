// SPDX-License-Identifier: MIT
// Directories on Windows: opened by full path for their identity, listed by the system's
// directory search.
#include <windows.h>

#include "platform/DirectoryListing.h"

namespace k7q::platform {
namespace {

// Opening a directory follows a link to its target, whose volume and file index name it.
bool OpenByPath(WideView path, DirectoryHandle& directory) {
  const HANDLE opened = CreateFileW(WideString(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  directory.Adopt(reinterpret_cast<std::intptr_t>(opened));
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
  return OpenByPath(path, child);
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

bool ListDirectory(const DirectoryHandle&, WideView path, WideView namePattern, DirectoryListing& listing) {
  const WideString searched = WideString(path) + WideString(namePattern);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(searched.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const WideView name(found.cFileName);
    listing.entries.push_back({static_cast<std::uint32_t>(listing.names.size()), static_cast<std::uint32_t>(name.size()),
                               found.dwFileAttributes});
    listing.names.append(name);
  } while (::FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

}  // namespace k7q::platform
