// Listing a directory on Linux, on the raw directory reading.
#include "platform/DirectoryListing.h"

#include <cerrno>

#include "platform/DirectoryReading.h"

namespace k7q::platform {

bool ResolveSearchPattern(const WCHAR* pattern, SearchStart& start) {
  PatternParts parts = SplitPattern(pattern);
  if (parts.name.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string root = FullDirectoryPath(parts.directory);
  if (root.empty()) return false;
  start.root = Utf8ToWide(root);
  start.namePattern = std::move(parts.name);
  return true;
}

bool ListDirectory(const WideString& root, WideView namePattern, DirectoryListing& listing) {
  const int directory = OpenDirectory(WideToUtf8(root));
  if (directory < 0) return false;
  listing.identified = IdentifyDirectory(directory, listing.identity.volume, listing.identity.index);
  ReadDirectory(directory, namePattern, listing.names,
                [&listing](std::size_t offset, std::size_t length, DWORD attributes) {
                  listing.entries.push_back({offset, length, attributes});
                  return true;
                });
  if (listing.entries.empty()) {
    errno = ENOENT;
    return false;
  }
  return true;
}

}  // namespace k7q::platform
