// SPDX-License-Identifier: MIT
// The walk's open handles: a directory's handle stays open while a subdirectory of it is left
// to open, within the walk's share of the search's handles; one closed for the share is opened
// again from a handle below it through the system's parent links, or down by names from an
// open one above where a link made the route differ. Where the system has no handle left, the
// walk closes all of its own and opens by whole paths, waiting for the search's other threads
// to close one of theirs if need be.
#include <algorithm>
#include <utility>

#include "paths/collection/DirectoryWalk.h"
#include "platform/LastError.h"
#include "platform/Properties.h"

namespace k7q::paths {

void DirectoryWalk::Counted(const platform::DirectoryHandle& handle) {
  if (handle.IsOpen()) handles_.Kept();
}

void DirectoryWalk::Uncounted(platform::DirectoryHandle& handle) {
  if (!handle.IsOpen()) return;
  handle.Close();
  handles_.Closed();
}

void DirectoryWalk::Keep(std::size_t depth, platform::DirectoryHandle handle) {
  levels_[depth].handle = std::move(handle);
  ++openHandles_;
  firstOpen_ = std::min(firstOpen_, depth);
  if (openHandles_ <= handleShare_) return;
  // Over the share: the shallowest level gives its handle up, as the one needed again last.
  while (firstOpen_ < depth_ && !levels_[firstOpen_].handle.IsOpen()) ++firstOpen_;
  if (firstOpen_ + 1 < depth_) Release(levels_[firstOpen_]);
}

void DirectoryWalk::Release(Level& level) {
  if (!level.handle.IsOpen()) return;
  Uncounted(level.handle);
  --openHandles_;
}

void DirectoryWalk::ReleaseBelow() { Uncounted(below_); }

void DirectoryWalk::ReleaseAll() {
  for (std::size_t depth = 0; depth < depth_; ++depth) Release(levels_[depth]);
  ReleaseBelow();
}

bool DirectoryWalk::ShortOfHandles() {
  const DWORD error = platform::LastErrorCode();
  if (!platform::IsHandleShortage(error)) return false;
  ReleaseAll();
  // Fewer from now on: the system has fewer than the share assumed.
  handleShare_ = 2;
  platform::SetLastErrorCode(error);
  return true;
}

bool DirectoryWalk::OpenByPath(std::size_t length, platform::DirectoryHandle& directory) {
  std::size_t attempts = 0;
  for (;;) {
    if (platform::OpenDirectory(WideView(path_).substr(0, length), directory)) {
      Counted(directory);
      return true;
    }
    if (!ShortOfHandles()) return false;
    const DWORD error = platform::LastErrorCode();
    if (!handles_.AwaitRelease(attempts)) {
      platform::SetLastErrorCode(error);
      return false;
    }
  }
}

bool DirectoryWalk::Reacquire(std::size_t depth) {
  // The path buffer holds this level's path: it is the deepest.
  const auto same = [this](const platform::DirectoryHandle& handle, std::size_t at) {
    platform::DirectoryIdentity identity;
    return !levels_[at].identified || (platform::IdentifyDirectory(handle, identity) && identity == levels_[at].identity);
  };
  platform::DirectoryHandle handle;
  // Up from the level left last, where no link made the route differ from the system's parents.
  const std::size_t height = levels_[depth].height;
  bool found = below_.IsOpen() && belowHeight_ > height &&
               platform::OpenAncestor(below_, belowHeight_ - height, path_, handle) && same(handle, depth);
  ReleaseBelow();
  if (!found) {
    // Else down again, name by name, from the nearest level above that holds its handle.
    std::size_t from = depth;
    while (from > 0 && !levels_[from - 1].handle.IsOpen()) --from;
    found = from > 0 || (platform::OpenDirectory(WideView(path_).substr(0, levels_[0].pathLength), handle) &&
                         same(handle, 0));
    const platform::DirectoryHandle* above = from > 0 ? &levels_[from - 1].handle : &handle;
    std::size_t at = from > 0 ? levels_[from - 1].pathLength : levels_[0].pathLength;
    // Each separator ends a name, folded levels' included.
    while (found && at < levels_[depth].pathLength) {
      const std::size_t end = path_.find(platform::kNativeSeparator, at);
      platform::DirectoryHandle next;
      found = platform::OpenSubdirectory(*above, WideView(path_).substr(at, end - at),
                                         WideView(path_).substr(0, end + 1), next);
      handle = std::move(next);
      above = &handle;
      at = end + 1;
    }
    found = found && same(handle, depth);
  }
  if (!found) return false;
  Counted(handle);
  Keep(depth, std::move(handle));
  return true;
}

}  // namespace k7q::paths
