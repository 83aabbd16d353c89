// SPDX-License-Identifier: MIT
#include "platform/DirectoryReading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <vector>

#include <K7QFramework/FileName.h>

#include "platform/Wildcard.h"

namespace k7q::platform {
namespace {

DWORD AttributesOfStatus(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return kDirectoryAttribute;
  if (S_ISREG(status.st_mode)) return kArchiveAttribute;
  return 0;
}

// The fixed part of the kernel's directory record; the terminated name follows d_type.
struct RawDirectoryEntry {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
};
constexpr std::size_t kRawNameOffset = offsetof(RawDirectoryEntry, d_type) + 1;

// The entry type the directory read reports spares a status call for all but links.
DWORD AttributesOf(int directory, unsigned char type, const char* name) {
  switch (type) {
    case DT_DIR: return kDirectoryAttribute;
    case DT_REG: return kArchiveAttribute;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat status;
      return fstatat(directory, name, &status, 0) == 0 ? AttributesOfStatus(status) : 0;
    }
    default: return 0;
  }
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// A suffix of ASCII characters as bytes: a file name's bytes end with them exactly where its
// text does, as no byte of a longer sequence, valid or stray, decodes to an ASCII character.
// Empty for any other suffix, which only the text can tell.
std::string AsciiBytes(WideView suffix) {
  std::string bytes;
  for (const WCHAR unit : suffix) {
    if (unit >= 0x80) return {};
    bytes.push_back(static_cast<char>(unit));
  }
  return bytes;
}

// Absolute, and without empty, "." or ".." components: already the full path.
bool IsFullPath(const std::string& path) {
  if (path.empty() || path.front() != '/' || path.back() != '/') return false;
  for (std::size_t at = 1; at < path.size(); ++at) {
    if (path[at] == '/' && path[at - 1] == '/') return false;
    if (path[at] == '.' && path[at - 1] == '/') {
      const std::size_t dots = path[at + 1] == '.' ? 2 : 1;
      if (path[at + dots] == '/') return false;
    }
  }
  return true;
}

}  // namespace

PatternParts SplitPattern(const WCHAR* pattern) {
  const WideView whole = pattern ? WideView(pattern) : WideView();
  std::size_t nameStart = whole.size();
  while (nameStart > 0 && whole[nameStart - 1] != '\\' && whole[nameStart - 1] != '/') --nameStart;
  PatternParts parts;
  parts.name = whole.substr(nameStart);
  if (nameStart == 0) return parts;
  parts.directory = WideToFileName(whole.substr(0, nameStart));
  for (char& c : parts.directory)
    if (c == '\\') c = '/';
  return parts;
}

std::string FullDirectoryPath(const std::string& directory) {
  // The search hands over full paths of its own making: spare them the rebuilding.
  if (IsFullPath(directory)) return directory;
  std::string source = directory;
  if (source.empty() || source.front() != '/') {
    std::string current = CurrentDirectory();
    if (current.empty()) return {};
    source = current + '/' + source;
  }
  std::string full = "/";
  std::size_t at = 0;
  while (at < source.size()) {
    std::size_t end = source.find('/', at);
    if (end == std::string::npos) end = source.size();
    const std::string_view component(source.data() + at, end - at);
    if (component == "..") {
      if (full.size() > 1) full.erase(full.rfind('/', full.size() - 2) + 1);
    } else if (!component.empty() && component != ".") {
      full.append(component);
      full.push_back('/');
    }
    at = end + 1;
  }
  return full;
}

int OpenDirectory(const std::string& path) {
  constexpr int kReadDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (path.empty()) return open(".", kReadDirectory);
  const std::string& target = path;
  if (target.size() < PATH_MAX) return open(target.c_str(), kReadDirectory);
  // Too long for one call: walk down in pieces that each fit, holding one handle at a time.
  int at = target.front() == '/' ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : AT_FDCWD;
  std::size_t begin = target.find_first_not_of('/');
  while (begin != std::string::npos && begin < target.size()) {
    std::size_t end = target.size();
    if (end - begin >= PATH_MAX) {
      end = target.rfind('/', begin + PATH_MAX - 1);
      if (end == std::string::npos || end <= begin) {
        if (at != AT_FDCWD) close(at);
        errno = ENAMETOOLONG;
        return -1;
      }
    }
    const std::string piece = target.substr(begin, end - begin);
    begin = target.find_first_not_of('/', end);
    const bool last = begin == std::string::npos;
    const int next = openat(at, piece.c_str(), last ? kReadDirectory : O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int failure = errno;
    if (at != AT_FDCWD) close(at);
    if (next < 0) {
      errno = failure;
      return -1;
    }
    at = next;
  }
  return at;
}

bool IdentifyDirectory(int directory, std::uint64_t& volume, std::uint64_t& index) {
  struct stat status;
  if (fstat(directory, &status) != 0) return false;
  volume = static_cast<std::uint64_t>(status.st_dev);
  index = static_cast<std::uint64_t>(status.st_ino);
  return true;
}

bool ReadDirectory(int directory, WideView pattern, WideString& names, const EntryVisitor& visit,
                   WideView fileSuffix) {
  // The raw directory read, which unlike the stream interface costs no status and flag calls
  // per directory.
  alignas(8) char records[32768];
  const bool everyName = MatchesEveryName(pattern);
  // Most files a search passes by are told by their bytes, before their names are decoded.
  const std::string suffixBytes = AsciiBytes(fileSuffix);
  bool ok = true;
  bool visiting = true;
  while (visiting) {
    const long read = syscall(SYS_getdents64, directory, records, sizeof records);
    if (read <= 0) {
      ok = read == 0;
      break;
    }
    for (long at = 0; visiting && at < read;) {
      const auto* entry = reinterpret_cast<const RawDirectoryEntry*>(records + at);
      const std::string_view entryName(records + at + kRawNameOffset);
      at += entry->d_reclen;
      const bool toldByBytes = !suffixBytes.empty() && entry->d_type == DT_REG;
      if (toldByBytes && !entryName.ends_with(suffixBytes)) continue;
      const std::size_t offset = names.size();
      AppendFileNameToWide(entryName, names);
      const WideView name = WideView(names).substr(offset);
      if (!everyName && !WildcardMatches(pattern, name)) {
        names.resize(offset);
        continue;
      }
      const DWORD attributes = AttributesOf(directory, entry->d_type, entryName.data());
      if (!toldByBytes && !KeepsEntry(name, attributes, fileSuffix)) {
        names.resize(offset);
        continue;
      }
      visiting = visit(offset, name.size(), attributes, entry->d_type == DT_DIR ? entry->d_ino : 0);
    }
  }
  return ok;
}

}  // namespace k7q::platform
