// SPDX-License-Identifier: MIT
#include "settings/posix/FaultInjectingVfs.h"

#include <sqlite3.h>

#include "store/ForwardingVfs.h"
#include "store/StoreVfs.h"

namespace k7q::test {
namespace {

// Stands between SQLite and the store's own VFS. Open places the real file behind ours and gives
// SQLite a method table from here; after that, each call finds the real file through Real. Opens,
// reads, writes, syncs and locks first ask Next, and an error from it is returned in place of the
// real call. Arm, RunBefore and Next share the one `fault`, so counts and faults run across all
// files opened through this VFS. Register has to come first, since it sets the `real` that Open
// uses.
struct Fault {
  // `kCount` stands last in the enum and so gives one slot to each real kind; a new kind has to go
  // before it.
  std::array<unsigned, static_cast<std::size_t>(FileOperation::kCount)> counts{};
  bool armed = false;
  FileOperation operation = FileOperation::kOpen;
  unsigned nth = 0;
  int error = SQLITE_OK;
  bool persistent = false;
  unsigned failed = 0;
  // What runs just before the `actionNth` of `actionOperation`.
  void (*action)() = nullptr;
  FileOperation actionOperation = FileOperation::kOpen;
  // Compared for equality with counts that begin at 1, so 0 never matches and the action runs once
  // for each count from zero.
  unsigned actionNth = 0;
};

Fault fault;
sqlite3_vfs* real = nullptr;

// SQLITE_OK, or the error this operation is to fail with.
int Next(FileOperation operation) {
  // Counted even with nothing armed, so a clean run tells a test how many points there are to
  // fail.
  const unsigned number = ++fault.counts[static_cast<std::size_t>(operation)];
  if (fault.action != nullptr && operation == fault.actionOperation && number == fault.actionNth) fault.action();
  if (!fault.armed || operation != fault.operation) return SQLITE_OK;
  // With `nth` 3, operations 1 and 2 pass, 3 fails and 4 passes again; with `persistent`, 4 and
  // all later ones fail too.
  if (number != fault.nth && !(fault.persistent && number > fault.nth)) return SQLITE_OK;
  ++fault.failed;
  return fault.error;
}

// Our file, with the real VFS's file in the same allocation right behind it.
struct File {
  // Has to stay the first member: SQLite holds a pointer to this base, and Real casts it back to
  // File.
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
const sqlite3_io_methods& Methods(sqlite3_file* file) { return *Real(file)->pMethods; }

int Close(sqlite3_file* file) { return Methods(file).xClose(Real(file)); }
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (const int error = Next(FileOperation::kRead)) return error;
  return Methods(file).xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // A failed write leaves the real file as it was, without even a part of the data.
  if (const int error = Next(FileOperation::kWrite)) return error;
  return Methods(file).xWrite(Real(file), buffer, amount, offset);
}
// Not a counted kind, so no fault can be placed here; the same goes for the other methods that do
// not ask Next.
int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Methods(file).xTruncate(Real(file), size); }
int Sync(sqlite3_file* file, int flags) {
  // Only the sync is skipped: whatever was written before has already gone to the real file and
  // can be read there.
  if (const int error = Next(FileOperation::kSync)) return error;
  return Methods(file).xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Methods(file).xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) {
  if (const int error = Next(FileOperation::kLock)) return error;
  return Methods(file).xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) { return Methods(file).xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* reserved) { return Methods(file).xCheckReservedLock(Real(file), reserved); }
int FileControl(sqlite3_file* file, int operation, void* argument) {
  return Methods(file).xFileControl(Real(file), operation, argument);
}
int SectorSize(sqlite3_file* file) { return Methods(file).xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Methods(file).xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  return Methods(file).xShmMap(Real(file), region, size, extend, memory);
}
// In WAL mode the locks that transactions take are these; releasing one never fails.
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
  // Shares the `kLock` count with Lock, so one `nth` runs over both sorts of lock in the order
  // they are taken.
  if ((flags & SQLITE_SHM_LOCK) != 0)
    if (const int error = Next(FileOperation::kLock)) return error;
  return Methods(file).xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) { Methods(file).xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Methods(file).xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
  return Methods(file).xFetch(Real(file), offset, amount, pages);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) { return Methods(file).xUnfetch(Real(file), offset, pages); }

// One table per version of the real file's methods, so that we offer no more than it has.
const sqlite3_io_methods* MethodsLike(const sqlite3_io_methods& theirs) {
  // Static, because an open file keeps pointing at its table until it is closed.
  static const sqlite3_io_methods versions[] = {
      {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
       DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
       DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr},
      {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
       DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch},
  };
  // Clamped to the tables there are: a version of 0 uses the first, and 4 uses the third, at index
  // 2.
  const int version = theirs.iVersion < 1 ? 1 : theirs.iVersion > 3 ? 3 : theirs.iVersion;
  return &versions[version - 1];
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = reinterpret_cast<File*>(file);
  ours->base.pMethods = nullptr;  // so that SQLite closes nothing when the open fails
  // `ours + 1` is the first byte past our struct, so SQLite's allocation must hold sizeof(File)
  // and the real VFS's file together.
  ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
  if (const int error = Next(FileOperation::kOpen)) return error;
  const int code = real->xOpen(real, name, ours->real, flags, outFlags);
  // Goes by the real file's methods and not by `code`: SQLite closes a file whose methods are set
  // even after a failed open, and that close has to reach the real file.
  if (ours->real->pMethods != nullptr) ours->base.pMethods = MethodsLike(*ours->real->pMethods);
  return code;
}

}  // namespace

const char* FaultInjectingVfs::Register() {
  // Static, because SQLite keeps the pointer it is given at registration.
  static sqlite3_vfs vfs{};
  // Runs on the first call only; later calls get the same answer, a failure included.
  static const bool registered = [] {
    real = sqlite3_vfs_find(platform::registry::StoreVfsName());
    if (real == nullptr) return false;
    vfs = platform::registry::ForwardingVfs(real, kName, static_cast<int>(sizeof(File)));
    // Only opening is replaced here; the file methods come in through the table that Open picks.
    vfs.xOpen = Open;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }();
  return registered ? kName : nullptr;
}

void FaultInjectingVfs::Reset() { fault = {}; }

unsigned FaultInjectingVfs::Count(FileOperation operation) { return fault.counts[static_cast<std::size_t>(operation)]; }

// Starts the counts over but leaves an action from RunBefore in place, so its `nth` is then
// counted from here as well.
void FaultInjectingVfs::Arm(FileOperation operation, unsigned nth, int error, bool persistent) {
  fault.counts = {};
  fault.armed = true;
  fault.operation = operation;
  fault.nth = nth;
  // Must not be SQLITE_OK: the file methods take 0 from Next as leave to go on.
  fault.error = error;
  fault.persistent = persistent;
  fault.failed = 0;
}

// Keeps an armed fault, so the two can be combined. When both name the same operation, the action
// runs first and the fault follows.
void FaultInjectingVfs::RunBefore(FileOperation operation, unsigned nth, void (*action)()) {
  fault.counts = {};
  fault.action = action;
  fault.actionOperation = operation;
  fault.actionNth = nth;
}

unsigned FaultInjectingVfs::Failed() { return fault.failed; }

}  // namespace k7q::test
