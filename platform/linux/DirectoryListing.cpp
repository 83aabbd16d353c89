// SPDX-License-Identifier: MIT
// Directories on Linux: descriptors opened relative to their parents, read raw.
#include "platform/DirectoryListing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include <K7QFramework/FileName.h>

#include "platform/DirectoryReading.h"

namespace k7q::platform {
namespace {

constexpr int kReadDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool Adopted(int descriptor, DirectoryHandle& handle) {
  if (descriptor < 0) return false;
  handle.Adopt(descriptor);
  return true;
}

}  // namespace

void DirectoryHandle::Close() {
  if (value_ == kClosed) return;
  const int failure = errno;
  close(static_cast<int>(value_));
  errno = failure;
  value_ = kClosed;
}

bool ResolveSearchPattern(const WCHAR* pattern, SearchStart& start) {
  PatternParts parts = SplitPattern(pattern);
  if (parts.name.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string root = FullDirectoryPath(parts.directory);
  if (root.empty()) return false;
  start.root = FileNameToWide(root);
  start.namePattern = std::move(parts.name);
  return true;
}

bool OpenDirectory(WideView path, DirectoryHandle& directory) {
  return Adopted(platform::OpenDirectory(WideToFileName(path)), directory);
}

bool OpenSubdirectory(const DirectoryHandle& parent, WideView name, WideView, DirectoryHandle& child) {
  const std::string entry = WideToFileName(name);
  return Adopted(openat(static_cast<int>(parent.Value()), entry.c_str(), kReadDirectory), child);
}

bool OpenAncestor(const DirectoryHandle& descendant, std::size_t levels, WideView, DirectoryHandle& ancestor) {
  // As many "../" as one call takes at a time.
  constexpr std::size_t kLevelsPerCall = (PATH_MAX - 1) / 3;
  DirectoryHandle reached;
  int from = static_cast<int>(descendant.Value());
  while (levels > 0) {
    const std::size_t step = std::min(levels, kLevelsPerCall);
    std::string up;
    for (std::size_t k = 0; k < step; ++k) up += "../";
    if (!Adopted(openat(from, up.c_str(), kReadDirectory), reached)) return false;
    from = static_cast<int>(reached.Value());
    levels -= step;
  }
  ancestor = std::move(reached);
  return ancestor.IsOpen();
}

bool IdentifyDirectory(const DirectoryHandle& directory, DirectoryIdentity& identity) {
  return platform::IdentifyDirectory(static_cast<int>(directory.Value()), identity.volume, identity.index);
}

std::size_t DirectoryHandleBudget() {
  // A quarter of the process's open-file limit, leaving the rest to the host.
  struct rlimit limit {};
  const rlim_t files = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
  const rlim_t quarter = files == RLIM_INFINITY ? 1 << 16 : files / 4;
  return static_cast<std::size_t>(std::clamp<rlim_t>(quarter, 4, 1 << 16));
}

bool ListDirectory(const DirectoryHandle& directory, WideView, WideView namePattern, DirectoryListing& listing,
                   WideView fileSuffix) {
  const std::size_t before = listing.entries.size();
  if (!ReadDirectory(static_cast<int>(directory.Value()), namePattern, listing.names,
                     [&listing](std::size_t offset, std::size_t length, DWORD attributes) {
                       // The inode the kernel lists is not the one a mount point leads to: the
                       // identity comes from the opened directory.
                       listing.entries.push_back(
                           {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length), attributes, 0});
                       return true;
                     },
                     fileSuffix))
    return false;
  // As the Windows search reports a pattern that matches nothing.
  if (listing.entries.size() == before) errno = ENOENT;
  return true;
}

}  // namespace k7q::platform
