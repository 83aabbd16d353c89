// SPDX-License-Identifier: MIT
// statx asked for the type and the inode only: the device comes with every answer, and the file's
// times, not asked for, are neither read nor marked as seen.
#include "store/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace k7q::platform::registry {

FileIdentity IdentityAt(const std::string& path, bool* regular) {
  struct statx info {};
  constexpr unsigned kAsked = STATX_TYPE | STATX_INO;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kAsked, &info) != 0) return {};
  if ((info.stx_mask & kAsked) != kAsked) {
    errno = EIO;
    return {};
  }
  if (regular != nullptr) *regular = S_ISREG(info.stx_mode);
  return {makedev(info.stx_dev_major, info.stx_dev_minor), static_cast<ino_t>(info.stx_ino)};
}

}  // namespace k7q::platform::registry
