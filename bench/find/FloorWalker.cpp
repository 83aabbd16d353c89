// SPDX-License-Identifier: MIT
#include "find/FloorWalker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstring>

namespace k7q::bench {
namespace {

// The fixed part of the kernel's directory record; the terminated name follows d_type.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
};
// The name starts right after d_type, at 8 + 8 + 2 + 1 = 19; sizeof would give 24, as it counts
// the padding.
constexpr std::size_t kNameOffset = offsetof(LinuxDirent64, d_type) + 1;

constexpr unsigned char kDirectory = 4, kRegular = 8, kUnknown = 0;

// `path` holds the directory's UTF-16 path with a closing '/'; a level adds to it and takes
// its part off again.
void Walk(int directory, std::u16string& path, const std::u16string& extension, std::vector<std::u16string>& paths) {
  // Each level keeps its own buffer, since its remaining records are still needed when a child's
  // walk returns; the stack grows by 32 KB a level, about 6.5 MB at 200 levels.
  alignas(8) char buffer[32768];
  for (;;) {
    const long read = syscall(SYS_getdents64, directory, buffer, sizeof buffer);
    // 0 is the end of the directory and -1 an error; either ends this level and keeps the paths
    // found so far.
    if (read <= 0) break;
    for (long at = 0; at < read;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      // Moved on before the checks, so that each `continue` below goes to the next record.
      at += entry->d_reclen;
      const char* name = buffer + at - entry->d_reclen + kNameOffset;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      unsigned char type = entry->d_type;
      if (type == kUnknown) {
        struct stat status;
        // Links are not followed, so one stays kUnknown and is passed over, as it is when the
        // record itself reports a link.
        if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISDIR(status.st_mode) ? kDirectory : S_ISREG(status.st_mode) ? kRegular : kUnknown;
      }
      const std::size_t base = path.size();
      if (type == kDirectory) {
        const int child = openat(directory, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child < 0) continue;
        AppendUtf8ToWide(name, path);
        path.push_back(u'/');
        Walk(child, path, extension, paths);
        close(child);
      } else if (type == kRegular) {
        const char* period = std::strrchr(name, '.');
        // Compares lengths before converting the name: for ".wav", "a.wave" has 5 against 4 and is
        // skipped. Bytes are set against UTF-16 units, which agree for an ASCII extension.
        if (period == nullptr || std::strlen(period) != extension.size()) continue;
        AppendUtf8ToWide(name, path);
        if (std::u16string_view(path).ends_with(extension)) paths.push_back(path);
      }
      path.resize(base);
    }
  }
}

}  // namespace

void FloorWalk(const std::string& root, const std::u16string& extension, std::vector<std::u16string>& paths) {
  const int directory = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  std::u16string path;
  AppendUtf8ToWide(root, path);
  if (path.empty() || path.back() != u'/') path.push_back(u'/');
  Walk(directory, path, extension, paths);
  close(directory);
}

}  // namespace k7q::bench
