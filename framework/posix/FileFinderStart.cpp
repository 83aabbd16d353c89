// Starting the enumerator on Linux, on the platform layer's directory reading.
#include <cerrno>

#include "framework/FileFinder.h"
#include "platform/DirectoryListing.h"

namespace k7q::framework {

bool FileFinder::Start(const WCHAR* pattern) {
  Close();
  const platform::PatternParts parts = platform::SplitPattern(pattern);
  if (parts.name.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string root = platform::FullDirectoryPath(parts.directory);
  if (root.empty()) return false;
  const int directory = platform::OpenDirectory(root);
  if (directory < 0) return false;
  identified_ = platform::IdentifyDirectory(directory, identity_.volume, identity_.index);
  platform::ReadDirectory(directory, parts.name, [this](WideView name, DWORD attributes) {
    Add(name, attributes);
    return true;
  });
  if (entries_.empty()) {
    Close();
    errno = ENOENT;
    return false;
  }
  AppendUtf8ToWide(root, root_);
  path_ = root_;
  return true;
}

}  // namespace k7q::framework
