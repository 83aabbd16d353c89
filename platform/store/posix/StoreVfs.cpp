// SPDX-License-Identifier: MIT
// SQLite's unix VFS resolves the links on a path itself (readlink) and opens the path they lead
// to, going around the kernel's checks on following them (fs.protected_symlinks). Over it, this
// one makes a path absolute without resolving anything, so that the kernel walks it; the unix
// VFS opens the last part without following a link. A store it creates is readable by every
// user whatever the umask: SQLite gives the files beside it the store's own mode.
#include "store/StoreVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "store/ForwardingVfs.h"

namespace k7q::platform::registry {
namespace {

constexpr const char* kName = "k7q-store";
constexpr mode_t kStoreMode = 0644;

const char* chosenVfs = nullptr;

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  std::string full;
  if (name[0] != '/') {
    char directory[4096];
    if (getcwd(directory, sizeof directory) == nullptr) return SQLITE_CANTOPEN;
    full = directory;
    full += '/';
  }
  full += name;
  if (full.size() >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, full.c_str(), full.size() + 1);
  return SQLITE_OK;
}

// Makes a missing store itself, so that its mode does not depend on the umask.
int CreateStore(const char* name) {
  const int file = open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kStoreMode);
  if (file < 0) return errno == EEXIST ? SQLITE_OK : SQLITE_CANTOPEN;
  const bool made = fchmod(file, kStoreMode) == 0;
  close(file);
  return made ? SQLITE_OK : SQLITE_CANTOPEN;
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  file->pMethods = nullptr;
  if (name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0 && (flags & SQLITE_OPEN_CREATE) != 0)
    if (const int code = CreateStore(name)) return code;
  return BaseOf(vfs)->xOpen(BaseOf(vfs), name, file, flags, outFlags);
}

}  // namespace

const char* StoreVfsName() {
  static sqlite3_vfs vfs{};
  static const bool registered = [] {
    sqlite3_vfs* const unixVfs = sqlite3_vfs_find("unix");
    if (unixVfs == nullptr) return false;
    vfs = ForwardingVfs(unixVfs, kName);
    vfs.xOpen = Open;
    vfs.xFullPathname = FullPathname;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }();
  // Unregistered, the name still stands: opening through it fails, rather than going around it.
  (void)registered;
  return kName;
}

void SetStoreVfs(const char* name) { chosenVfs = name; }

const char* ConnectionVfs() { return chosenVfs != nullptr ? chosenVfs : StoreVfsName(); }

}  // namespace k7q::platform::registry
