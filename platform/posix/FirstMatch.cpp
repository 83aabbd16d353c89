// SPDX-License-Identifier: MIT
// The first-match search on Linux: a literal last component is looked up by name, a wildcard
// one by reading its directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <K7QFramework/FileName.h>

#include "platform/DirectoryReading.h"
#include "platform/FirstMatch.h"
#include "platform/Wildcard.h"

namespace k7q::platform {

bool AnyEntryMatches(const WCHAR* path) {
  const PatternParts parts = SplitPattern(path);
  if (parts.name.empty()) {  // "dir\" names no entry, as on Windows
    errno = ENOENT;
    return false;
  }
  const int directory = OpenDirectory(parts.directory);
  if (directory < 0) return false;
  if (!HasWildcards(parts.name)) {
    struct stat status;
    const bool found = fstatat(directory, WideToFileName(parts.name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    const int failure = errno;
    close(directory);
    errno = failure;
    return found;
  }
  bool found = false;
  WideString names;
  const bool read = ReadDirectory(directory, parts.name, names, [&found](std::size_t, std::size_t, DWORD, std::uint64_t) {
    found = true;
    return false;
  });
  const int failure = read && !found ? ENOENT : errno;
  close(directory);
  errno = failure;
  return found;
}

}  // namespace k7q::platform
