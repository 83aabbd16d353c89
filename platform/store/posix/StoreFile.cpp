// SPDX-License-Identifier: MIT
#include "store/StoreFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/Registry.h"
#include "store/Schema.h"

namespace k7q::platform::registry {
namespace {

constexpr const char* kDefaultStorePath = "/var/lib/k7qcommon/registry.db";
// The store's folder is open to every user, as the store is readable by every user.
constexpr mode_t kFolderMode = 0755;

StoreClock storeClock = nullptr;

// A draft's writer holds a record lock on it while the draft lives, which the kernel drops when the
// writer dies, whatever pid namespace it runs in and whoever gets its pid next. The lock comes a
// moment after the file, and writers of earlier versions took none: a draft younger than this is
// left to its writer.
constexpr std::time_t kDraftLeftAfterSeconds = 10;

// A clock that ticks every few milliseconds is fine for a recheck every kReadsRecheckFileAfter,
// and costs a fraction of the precise one on every read.
#ifdef CLOCK_MONOTONIC_COARSE
constexpr clockid_t kRecheckClock = CLOCK_MONOTONIC_COARSE;
#else
constexpr clockid_t kRecheckClock = CLOCK_MONOTONIC;
#endif

std::chrono::steady_clock::time_point Now() {
  if (storeClock) return storeClock();
  timespec now{};
  clock_gettime(kRecheckClock, &now);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

std::string_view FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

LONG StatusOfErrno() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return kRegistryFileNotFound;
    case EACCES:
    case EPERM:
    case ELOOP:
      return kRegistryAccessDenied;
    default:
      return kRegistryIoFailed;
  }
}

bool MayWrite(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }
bool MayCreateIn(const std::string& directory) {
  return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Gives a folder just made its mode whatever the umask, through the folder itself rather than
// through whatever its path might lead to by now.
bool SetFolderMode(const std::string& directory) {
  const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  const bool set = fchmod(folder, kFolderMode) == 0;
  close(folder);
  return set;
}

// Makes a name just made in the folder last through a crash.
void SyncFolder(const std::string& directory) {
  const int folder = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

// mkdir -p; false with errno set when a level cannot be made. The kernel follows the links on
// the way, and mkdir never follows one at the end.
bool MakeDirectories(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode) || (errno = ENOTDIR, false);
  if (errno != ENOENT) return false;
  const std::string parent = DirectoryOf(directory);
  if (parent != directory && !MakeDirectories(parent)) return false;
  if (mkdir(directory.c_str(), kFolderMode) == 0) return SetFolderMode(directory);
  return errno == EEXIST && stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// SQLite takes a file shorter than one page for an empty database and would write a new one over
// it; a file that does not begin with a database header is somebody else's. Read without
// blocking and without following a link, and only if it is still the regular file `seen`.
LONG CheckHeader(const std::string& path, const struct stat& seen) {
  static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return StatusOfErrno();
  struct stat info {};
  char start[sizeof kHeader] = {};
  LONG status = kRegistryBadDatabase;
  if (fstat(file, &info) != 0) {
    status = kRegistryIoFailed;
  } else if (S_ISREG(info.st_mode) && info.st_dev == seen.st_dev && info.st_ino == seen.st_ino) {
    const ssize_t got = info.st_size == 0 ? 0 : read(file, start, sizeof start);
    if (got == 0 || (got == static_cast<ssize_t>(sizeof start) && std::memcmp(start, kHeader, sizeof kHeader) == 0))
      status = kRegistrySuccess;
  }
  close(file);
  return status;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// While neither journal lies beside it, the file holds all of the database.
bool AloneWithoutJournals(const std::string& path) { return !Exists(path + "-wal") && !Exists(path + "-journal"); }

bool Unchanged(const std::string& path, const struct stat& seen) {
  struct stat now {};
  return lstat(path.c_str(), &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino &&
         now.st_size == seen.st_size && now.st_mtim.tv_sec == seen.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec && now.st_ctim.tv_sec == seen.st_ctim.tv_sec &&
         now.st_ctim.tv_nsec == seen.st_ctim.tv_nsec;
}

// A database file alone is looked at where it lies, so that a store refused gets nothing beside
// it: SQLite makes the write-ahead log and its shared memory to read a database in WAL mode. The
// look takes no lock, so a verdict against the file counts only if no writer came in meanwhile;
// otherwise the connection looks again, with its locks.
LONG CheckContent(const std::string& path, const struct stat& seen) {
  if (seen.st_size == 0 || !AloneWithoutJournals(path)) return kRegistrySuccess;
  StoreContent content = StoreContent::kForeign;
  LONG status = ExamineStoreFile(path, &content);
  if (status == kRegistrySuccess) {
    if (content != StoreContent::kForeign) return kRegistrySuccess;
    status = kRegistryBadDatabase;
  }
  return Unchanged(path, seen) && AloneWithoutJournals(path) ? status : kRegistrySuccess;
}

// Whether `name` is one that PlaceNewStore gives a draft of the store named `store`: "-new-", the
// writer's pid, "-", its count.
bool IsDraftName(std::string_view name, std::string_view store) {
  const std::string prefix = std::string(store) + "-new-";
  if (name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view numbers = name.substr(prefix.size());
  const std::size_t dash = numbers.find('-');
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(numbers.substr(0, dash)) && digits(numbers.substr(dash + 1));
}

// Whether the draft at `path` is a plain file that nobody holds and that is older than any placing.
// Where that cannot be told, it is not.
bool IsLeftDraft(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info {};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool left = fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
                    std::time(nullptr) - info.st_mtim.tv_sec >= kDraftLeftAfterSeconds &&
                    fcntl(file, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
  close(file);
  return left;
}

}  // namespace

std::string_view StorePath() { return StorePathOf(std::getenv(kStorePathVariable)); }

const char* StorePathOf(const char* variable) {
  return variable && *variable ? variable : kDefaultStorePath;
}

void SetStoreClock(StoreClock clock) { storeClock = clock; }

LONG StoreFile::ReadyToConnect(const std::string& path, bool create, bool lookInside, bool* writable) {
  const std::string directory = DirectoryOf(path);
  // Only a regular file is a store, and a link at the path is never followed: looked at before
  // anything opens it.
  struct stat info {};
  const bool exists = lstat(path.c_str(), &info) == 0;
  if (!exists) {
    if (errno != ENOENT) return StatusOfErrno();
    if (!create) return kRegistryFileNotFound;
    if (!MakeDirectories(directory)) return StatusOfErrno();
  } else if (S_ISLNK(info.st_mode)) {
    return kRegistryAccessDenied;
  } else if (!S_ISREG(info.st_mode)) {
    return kRegistryBadDatabase;
  }
  // The file's and its directory's permissions are the access right: the journal files sit beside it.
  *writable = MayCreateIn(directory) && (!exists || MayWrite(path));
  if (!exists) return *writable ? kRegistrySuccess : kRegistryAccessDenied;
  if (!lookInside) return kRegistrySuccess;
  const LONG status = CheckHeader(path, info);
  return status == kRegistrySuccess ? CheckContent(path, info) : status;
}

LONG StoreFile::Remember(const std::string& path) {
  bool regular = false;
  const FileIdentity identity = IdentityAt(path, &regular);
  if (identity == FileIdentity{}) return StatusOfErrno();
  if (!regular) return kRegistryBadDatabase;
  path_ = path;
  walPath_ = path + "-wal";
  shmPath_ = path + "-shm";
  identity_ = identity;
  wal_ = IdentityAt(walPath_);
  shm_ = IdentityAt(shmPath_);
  return kRegistrySuccess;
}

FileCheck StoreFile::Due(FileCheck check) const {
  if (check != FileCheck::kUnlessRecent) return check;
  return Now() - checkedAt_ < kReadsRecheckFileAfter ? FileCheck::kNone : FileCheck::kNow;
}

bool StoreFile::IsStillTheFile(FileCheck check) {
  if (Due(check) == FileCheck::kNone) return true;
  const auto now = Now();
  const bool same = IdentityAt(path_) == identity_ && IdentityAt(walPath_) == wal_ && IdentityAt(shmPath_) == shm_ &&
                    (alsoPath_.empty() || IdentityAt(alsoPath_) == alsoIdentity_);
  if (same) checkedAt_ = now;
  return same;
}

bool StoreFile::PlaceNewStore(const std::string& path, const std::string& image) {
  static std::atomic<unsigned> made{0};
  const std::string draft = path + "-new-" + std::to_string(getpid()) + "-" + std::to_string(made++);
  const int file = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStoreFileMode);
  if (file < 0) return false;
  // Held until the draft is gone: a draft nobody holds was left by a writer that died.
  struct flock hold {};
  hold.l_type = F_WRLCK;
  hold.l_whence = SEEK_SET;
  fcntl(file, F_SETLK, &hold);
  bool written = fchmod(file, kStoreFileMode) == 0;
  for (std::size_t done = 0; written && done < image.size();) {
    const ssize_t wrote = write(file, image.data() + done, image.size() - done);
    written = wrote > 0;
    if (written) done += static_cast<std::size_t>(wrote);
  }
  written = fsync(file) == 0 && written;
  // A link never replaces a file at its name: the first store put there is the store.
  const bool placed = written && (link(draft.c_str(), path.c_str()) == 0 || errno == EEXIST);
  unlink(draft.c_str());
  close(file);
  if (placed) SyncFolder(DirectoryOf(path));
  return placed;
}

void StoreFile::RemoveLeftDrafts(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  const std::string_view store = FileNameOf(path);
  DIR* const folder = opendir(directory.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    if (!IsDraftName(entry->d_name, store)) continue;
    const std::string draft = directory + "/" + entry->d_name;
    if (IsLeftDraft(draft)) unlink(draft.c_str());
  }
  closedir(folder);
}

}  // namespace k7q::platform::registry
