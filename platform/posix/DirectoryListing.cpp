/*
 * Splits a search pattern into directory and name, makes the directory absolute, opens it and
 * hands a visitor the entries whose names match. Directories travel as bytes with forward slashes,
 * patterns and entry names as wide text. The steps meet in a plain descriptor: OpenDirectory
 * returns it, IdentifyDirectory only looks at it and ReadDirectory closes it, so identifying has
 * to come before reading. A failed open, identification or read leaves its reason in errno.
 */
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/Wildcard.h"

namespace k7q::platform {
namespace {

DWORD AttributesOfStatus(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return kDirectoryAttribute;
  if (S_ISREG(status.st_mode)) return kArchiveAttribute;
  return 0;
}

// The entry type the directory read reports spares a status call for all but links.
DWORD AttributesOf(int directory, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR: return kDirectoryAttribute;
    case DT_REG: return kArchiveAttribute;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat status;
      // With no flags the call follows links: a link to a directory counts as a directory, a
      // dangling one gets 0.
      return fstatat(directory, entry.d_name, &status, 0) == 0 ? AttributesOfStatus(status) : 0;
    }
    default: return 0;
  }
}

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only ERANGE means that the buffer was too small and a larger one may do.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

PatternParts SplitPattern(const WCHAR* pattern) {
  const WideView whole = pattern ? WideView(pattern) : WideView();
  const std::size_t last = whole.find_last_of(K7Q_TEXT("\\/"));
  PatternParts parts;
  if (last == WideView::npos) {
    parts.name = whole;
    return parts;
  }
  // The separator stays with the directory: "/x" gives "/", not the empty string that
  // OpenDirectory takes for the current directory.
  parts.directory = WideToUtf8(whole.substr(0, last + 1));
  for (char& c : parts.directory)
    if (c == '\\') c = '/';
  parts.name = whole.substr(last + 1);
  return parts;
}

std::string FullDirectoryPath(const std::string& directory) {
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
      // For "/a/b/../c", full is "/a/b/" here: the search starts before the closing slash, finds
      // the one at 2 and leaves "/a/". At the root nothing is dropped. Links are not consulted.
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
      // A slash at most PATH_MAX - 1 past begin leaves room for the terminator; a single longer
      // component cannot be split.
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
    // Only the last piece is opened for reading; the others just serve as starting points for the
    // next openat.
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

// Takes over the descriptor and closes it on every return. The visitor gets "." and ".." too where
// the pattern matches them, and ends the reading by returning false.
bool ReadDirectory(int directory, WideView pattern, const EntryVisitor& visit) {
  DIR* stream = fdopendir(directory);
  if (stream == nullptr) {
    const int failure = errno;
    close(directory);
    errno = failure;
    return false;
  }
  const bool everyName = MatchesEveryName(pattern);
  WideString name;
  bool ok = true;
  // A null from readdir means the end or a failure, and only errno tells which.
  errno = 0;
  while (const dirent* entry = readdir(stream)) {
    name.clear();
    AppendUtf8ToWide(entry->d_name, name);
    if (!everyName && !WildcardMatches(pattern, name)) continue;
    if (!visit(name, AttributesOf(directory, *entry))) break;
    errno = 0;
  }
  if (errno != 0) ok = false;
  // closedir may change errno.
  const int failure = errno;
  closedir(stream);
  errno = failure;
  return ok;
}

}  // namespace k7q::platform
