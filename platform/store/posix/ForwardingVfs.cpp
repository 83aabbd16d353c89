// SPDX-License-Identifier: MIT
#include "store/ForwardingVfs.h"

namespace k7q::platform::registry {
namespace {

// The base gets itself as first argument, not the wrapper, since its methods expect their own
// sqlite3_vfs. Its xOpen also sets the file's methods, so later reads, writes and locks do not
// pass through this file.
int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  return BaseOf(vfs)->xOpen(BaseOf(vfs), name, file, flags, outFlags);
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
  return BaseOf(vfs)->xDelete(BaseOf(vfs), name, syncDirectory);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
  return BaseOf(vfs)->xAccess(BaseOf(vfs), name, flags, result);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return BaseOf(vfs)->xFullPathname(BaseOf(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return BaseOf(vfs)->xDlOpen(BaseOf(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* message) { BaseOf(vfs)->xDlError(BaseOf(vfs), size, message); }
// Returns a pointer to a function, handed on just as the base found it.
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
  return BaseOf(vfs)->xDlSym(BaseOf(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { BaseOf(vfs)->xDlClose(BaseOf(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return BaseOf(vfs)->xRandomness(BaseOf(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return BaseOf(vfs)->xSleep(BaseOf(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return BaseOf(vfs)->xCurrentTime(BaseOf(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int size, char* message) {
  return BaseOf(vfs)->xGetLastError(BaseOf(vfs), size, message);
}
// SQLite prefers this to xCurrentTime in a vfs of version 2, so the base must supply it too.
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
  return BaseOf(vfs)->xCurrentTimeInt64(BaseOf(vfs), now);
}

}  // namespace

// Neither base nor name is copied, so both must outlive the returned struct and its copies.
// Nothing is registered here; the caller still owns that step.
sqlite3_vfs ForwardingVfs(sqlite3_vfs* base, const char* name, int extraFileBytes) {
  // Zeroed, so pNext and the system call members of version 3 stay null; iVersion 2 tells SQLite
  // not to look for the latter.
  sqlite3_vfs vfs{};
  vfs.iVersion = 2;
  // SQLite allocates this much for each file it opens: a base size of 120 with 16 extra bytes
  // gives 136. The base needs its full share, so the extra is added to it.
  vfs.szOsFile = base->szOsFile + extraFileBytes;
  // SQLite sizes path buffers by this, and the base's xFullPathname fills them.
  vfs.mxPathname = base->mxPathname;
  vfs.zName = name;
  // The struct's one link to the base; overwriting it would cut off the forwarders.
  vfs.pAppData = base;
  vfs.xOpen = Open;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  return vfs;
}

}  // namespace k7q::platform::registry
