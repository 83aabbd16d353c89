// Starting the enumerator on Linux, on the platform layer's directory reading.
#include <cerrno>

#include "framework/FileFinder.h"
#include "platform/DirectoryListing.h"

namespace k7q::framework {

bool FileFinder::Start(const WCHAR* pattern) {
  Close();
  const platform::PatternParts parts = platform::SplitPattern(pattern);
  if (parts.name.empty()) {
    // No system call has failed here, so the error is set by hand.
    errno = ENOENT;
    return false;
  }
  const std::string root = platform::FullDirectoryPath(parts.directory);
  if (root.empty()) return false;
  return StartIn(Utf8ToWide(root), parts.name);
}

// `root` is taken by value, so Close() clearing root_ cannot empty it.
bool FileFinder::StartIn(WideString root, WideView pattern) {
  Close();
  const int directory = platform::OpenDirectory(WideToUtf8(root));
  if (directory < 0) return false;
  identified_ = platform::IdentifyDirectory(directory, identity_.volume, identity_.index);
  platform::ReadDirectory(directory, pattern, names_, [this](std::size_t offset, std::size_t length, DWORD attributes) {
    // Offsets stay valid when names_ grows and moves its storage, where pointers would not.
    entries_.push_back({offset, length, attributes});
    return true;
  });
  if (entries_.empty()) {
    Close();
    // An empty result counts as a failure; errno is set after Close(), just before returning, so
    // the caller sees this code.
    errno = ENOENT;
    return false;
  }
  root_ = std::move(root);
  return true;
}

}  // namespace k7q::framework
