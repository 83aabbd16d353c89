// Listing a directory on Windows, on the system's directory search.
#include <windows.h>

#include "platform/DirectoryListing.h"

namespace k7q::platform {
namespace {

// Opening the directory follows a link to its target, whose volume and file index name it.
bool IdentifyDirectory(const WideString& path, DirectoryIdentity& identity) {
  const HANDLE directory = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(directory, &information) != 0;
  CloseHandle(directory);
  if (known) {
    identity.volume = information.dwVolumeSerialNumber;
    identity.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  }
  return known;
}

}  // namespace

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

bool ListDirectory(const WideString& root, WideView namePattern, DirectoryListing& listing) {
  const WideString searched = root + WideString(namePattern);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(searched.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const WideView name(found.cFileName);
    listing.entries.push_back({listing.names.size(), name.size(), found.dwFileAttributes});
    listing.names.append(name);
  } while (::FindNextFileW(search, &found));
  FindClose(search);
  listing.identified = IdentifyDirectory(root, listing.identity);
  return true;
}

}  // namespace k7q::platform
