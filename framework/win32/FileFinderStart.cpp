// Starting the enumerator on Windows, on the system's directory search.
#include <windows.h>

#include "framework/FileFinder.h"

namespace k7q::framework {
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

bool FileFinder::Start(const WCHAR* pattern) {
  Close();
  if (pattern == nullptr) return false;
  // The searched directory as a full path: the pattern's full form without its last part.
  const DWORD needed = GetFullPathNameW(pattern, 0, nullptr, nullptr);
  if (needed == 0) return false;
  WideString full(needed, L'\0');
  WCHAR* lastPart = nullptr;
  const DWORD length = GetFullPathNameW(pattern, needed, full.data(), &lastPart);
  if (length == 0 || length >= needed) return false;
  const std::size_t rootLength = lastPart != nullptr ? static_cast<std::size_t>(lastPart - full.data()) : length;
  const WideString namePattern = full.substr(rootLength, length - rootLength);
  full.resize(rootLength);
  return StartIn(std::move(full), namePattern);
}

bool FileFinder::StartIn(WideString root, WideView pattern) {
  Close();
  const WideString searched = root + WideString(pattern);
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(searched.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    Add(found.cFileName, found.dwFileAttributes);
  } while (::FindNextFileW(search, &found));
  FindClose(search);
  root_ = std::move(root);
  identified_ = IdentifyDirectory(root_, identity_);
  return true;
}

}  // namespace k7q::framework
