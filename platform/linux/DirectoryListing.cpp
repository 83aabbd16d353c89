// SPDX-License-Identifier: MIT
// Directories on Linux: descriptors opened relative to their parents, read raw; where the file
// system lists a directory's own inode, and the opening crossed no mount, the listing names it.
#include "platform/DirectoryListing.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

#include <K7QFramework/FileName.h>

#include "platform/DirectoryReading.h"

namespace k7q::platform {
namespace {

constexpr int kReadDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Whether subdirectories are opened so that the system refuses to cross a mount: false for good
// once the system has no such opening (before 5.6), or a filter forbids it.
std::atomic<bool> opensWithinMount{true};

// -1 with errno EXDEV where `name` is a mount point (a bind mount's included).
int OpenWithinMount(int parent, const char* name) {
  open_how how{};
  how.flags = kReadDirectory;
  how.resolve = RESOLVE_NO_XDEV;
  return static_cast<int>(syscall(SYS_openat2, parent, name, &how, sizeof how));
}

// Whether the file system of `directory` lists each subdirectory by the inode that its opening
// gives, on the same device, wherever no mount covers it: not btrfs, whose subvolumes have
// devices of their own without a mount, nor overlays, FUSE or network file systems, which list
// numbers of their own making.
bool ListsOwnInodes(int directory) {
  struct statfs volume;
  if (fstatfs(directory, &volume) != 0) return false;
  switch (volume.f_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

bool Adopted(int descriptor, DirectoryHandle& handle, unsigned traits) {
  if (descriptor < 0) return false;
  handle.Adopt(descriptor, traits);
  return true;
}

// A directory opened on a mount not known yet: its file system tells whether its listing names
// its subdirectories, decided once per mount and handed down to what is opened within it.
bool AdoptedOnItsMount(int descriptor, DirectoryHandle& handle) {
  if (descriptor < 0) return false;
  const bool lists = opensWithinMount.load(std::memory_order_relaxed) && ListsOwnInodes(descriptor);
  handle.Adopt(descriptor, lists ? DirectoryHandle::kListsFileIndexes : 0);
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
  return AdoptedOnItsMount(platform::OpenDirectory(WideToFileName(path)), directory);
}

bool OpenSubdirectory(const DirectoryHandle& parent, WideView name, WideView, DirectoryHandle& child) {
  const std::string entry = WideToFileName(name);
  const int from = static_cast<int>(parent.Value());
  if (opensWithinMount.load(std::memory_order_relaxed)) {
    const int within = OpenWithinMount(from, entry.c_str());
    if (within >= 0)
      return Adopted(within, child, DirectoryHandle::kListedEntry | (parent.Has(DirectoryHandle::kListsFileIndexes)
                                                                         ? DirectoryHandle::kListsFileIndexes
                                                                         : 0u));
    // Refused at a mount point (or a link out of the mount): opened as any other. Where the
    // system has no such opening, or a filter forbids it, every one is from now on. Any other
    // failure is the plain opening's to tell.
    if (errno == ENOSYS || errno == EPERM) opensWithinMount.store(false, std::memory_order_relaxed);
  }
  return AdoptedOnItsMount(openat(from, entry.c_str(), kReadDirectory), child);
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
    if (!AdoptedOnItsMount(openat(from, up.c_str(), kReadDirectory), reached)) return false;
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
  const bool listsIndexes = directory.Has(DirectoryHandle::kListsFileIndexes);
  if (!ReadDirectory(static_cast<int>(directory.Value()), namePattern, listing.names,
                     [&listing, listsIndexes](std::size_t offset, std::size_t length, DWORD attributes,
                                              std::uint64_t directoryInode) {
                       listing.entries.push_back({static_cast<std::uint32_t>(offset),
                                                  static_cast<std::uint32_t>(length), attributes,
                                                  listsIndexes ? directoryInode : 0});
                       return true;
                     },
                     fileSuffix))
    return false;
  // As the Windows search reports a pattern that matches nothing.
  if (listing.entries.size() == before) errno = ENOENT;
  return true;
}

}  // namespace k7q::platform
