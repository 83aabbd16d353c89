// SPDX-License-Identifier: MIT
// The store's file on disk: where it is, whether this process may write it, and whether the file
// at its path is still the one a connection was made to.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "store/FileIdentity.h"

namespace k7q::platform::registry {

// The mode of the store and of every file made beside it: readable by every user, as the
// machine-wide key is.
inline constexpr mode_t kStoreFileMode = 0644;

// The variable that names the store file.
inline constexpr char kStorePathVariable[] = "K7QCOMMON_REGISTRY";

// The store file: K7QCOMMON_REGISTRY when set, else the machine-wide default. The text is the
// environment's own, looked up on every call without a copy: copy it to keep it.
std::string_view StorePath();
// The same, given the variable's value (null where it is not set).
const char* StorePathOf(const char* variable);

// The time the recheck goes by. Tests set their own, so that they need not wait for it; null
// gives the steady clock back.
using StoreClock = std::chrono::steady_clock::time_point (*)();
void SetStoreClock(StoreClock clock);

// Whether to look again that the file at the path is still the one connected to.
enum class FileCheck { kNow, kUnlessRecent, kNone };

class StoreFile {
 public:
  // How long a reading call trusts that the file at the path is still the one connected to. A
  // look at the file costs more than the rest of a cached read; writing calls always look, so a
  // file replaced or deleted from outside never takes a write with it, and reads follow within
  // this time.
  static constexpr std::chrono::milliseconds kReadsRecheckFileAfter{20};

  // Before connecting to the file at `path`: without `create`, a missing file gives
  // kRegistryFileNotFound; with it, the folder is made. A file that is no database is refused;
  // `lookInside` false spares a file that this process has a connection to already the look,
  // which would drop the connection's locks. `writable` tells whether this process may write the store.
  static LONG ReadyToConnect(const std::string& path, bool create, bool lookInside, bool* writable);

  // Takes the file now at `path` for the one connected to, and the -wal and -shm beside it for the
  // ones its connection uses.
  LONG Remember(const std::string& path);
  void Forget() {
    path_.clear();
    walPath_.clear();
    shmPath_.clear();
    alsoPath_.clear();
  }
  // Checks with the file that `path` is still the file `identity` (another the connection depends on).
  void AlsoCheck(const std::string& path, const FileIdentity& identity) {
    alsoPath_ = path;
    alsoIdentity_ = identity;
  }
  const std::string& Path() const { return path_; }
  // The file taken, told apart from every other file on the machine.
  FileIdentity Identity() const { return identity_; }
  // The connection outlives the calls, but the files at the paths may not: through a connection to
  // a store, -wal or -shm deleted or replaced since, writes would be lost to every other process
  // and reads stale.
  bool IsStillTheFile(FileCheck check);
  // Whether IsStillTheFile(check) would look at the files now: kNow from a check that is due.
  FileCheck Due(FileCheck check) const;

  // Puts a new store, `image`, at `path` whole or not at all, so that nobody ever finds one half
  // made; where another process put one there first, that one stays. Answers false where it could
  // do neither.
  static bool PlaceNewStore(const std::string& path, const std::string& image);
  // Removes the drafts of new stores that writers killed while placing one left beside the store at
  // `path`: those that no running writer holds and that are older than any placing takes.
  static void RemoveLeftDrafts(const std::string& path);

 private:
  std::string path_;
  // Made once, so that a look at the files allocates nothing: a read that looks holds no lock a
  // fork() waits for.
  std::string walPath_;
  std::string shmPath_;
  FileIdentity identity_{}, wal_{}, shm_{};
  std::chrono::steady_clock::time_point checkedAt_{};
  std::string alsoPath_;
  FileIdentity alsoIdentity_{};
};

}  // namespace k7q::platform::registry
