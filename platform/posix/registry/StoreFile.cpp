#include "registry/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Registry.h"

namespace k7q::platform::registry {
namespace {

constexpr const char* kDefaultStorePath = "/var/lib/k7qcommon/registry.db";

StoreClock storeClock = nullptr;

std::chrono::steady_clock::time_point Now() { return storeClock ? storeClock() : std::chrono::steady_clock::now(); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool MayWrite(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }
bool MayCreateIn(const std::string& directory) {
  return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// mkdir -p; false with errno set when a level cannot be made.
bool MakeDirectories(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode) || (errno = ENOTDIR, false);
  const std::string parent = DirectoryOf(directory);
  if (parent != directory && !MakeDirectories(parent)) return false;
  return mkdir(directory.c_str(), 0755) == 0 || errno == EEXIST;
}

// SQLite takes a file shorter than one page for an empty database and would write a new one over
// it; a file that does not begin with a database header is somebody else's.
bool BeginsLikeADatabase(const std::string& path) {
  static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return true;  // unreadable: opening the database reports it
  char start[sizeof kHeader] = {};
  const ssize_t got = read(file, start, sizeof start);
  close(file);
  return got == static_cast<ssize_t>(sizeof start) && std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

}  // namespace

std::string StorePath() {
  const char* chosen = std::getenv("K7QCOMMON_REGISTRY");
  return chosen && *chosen ? chosen : kDefaultStorePath;
}

void SetStoreClock(StoreClock clock) { storeClock = clock; }

LONG StoreFile::ReadyToConnect(const std::string& path, bool create, bool lookInside, bool* writable) {
  const std::string directory = DirectoryOf(path);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (!create) return kRegistryFileNotFound;
    if (!MakeDirectories(directory)) return errno == EACCES ? kRegistryAccessDenied : kRegistryIoFailed;
  }
  // The file's and its directory's permissions are the access right: the journal files sit beside it.
  const bool exists = stat(path.c_str(), &info) == 0;
  *writable = MayCreateIn(directory) && (!exists || MayWrite(path));
  if (!exists && !*writable) return kRegistryAccessDenied;
  if (exists && lookInside && info.st_size > 0 && !BeginsLikeADatabase(path)) return kRegistryBadDatabase;
  return kRegistrySuccess;
}

LONG StoreFile::Remember(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? kRegistryFileNotFound : kRegistryIoFailed;
  path_ = path;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  return kRegistrySuccess;
}

bool StoreFile::IsStillTheFile(FileCheck check) {
  if (check == FileCheck::kNone) return true;
  const auto now = Now();
  if (check == FileCheck::kUnlessRecent && now - checkedAt_ < kReadsRecheckFileAfter) return true;
  struct stat info {};
  const bool same = stat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
  if (same) checkedAt_ = now;
  return same;
}

}  // namespace k7q::platform::registry
