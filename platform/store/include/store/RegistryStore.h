// SPDX-License-Identifier: MIT
// The Linux registry's keys and values in one SQLite database file, shared by every process of
// the machine, through one connection: a process has one store that writes and several that read
// beside it. The caller serialises the calls to each.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "store/ReadCache.h"
#include "store/Statement.h"
#include "store/StoreConnection.h"
#include "store/StoreKeys.h"
#include "store/VariableWatch.h"
#include "store/WriterQueue.h"

namespace k7q::platform::registry {

class RegistryStore {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RegistryStore(StoreRole role) : connection_(role) {}
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  ~RegistryStore() { Disconnect(); }

  // Makes sure the connection is to the current store file. Without `create`, a missing store
  // file gives kRegistryFileNotFound; with it, the directory and the file are made.
  LONG Connect(bool create, FileCheck check);
  // Whether the connection is to the current store file, looked at as `check` says: then Connect
  // has nothing to do.
  bool Connected(FileCheck check);
  bool Writable() const { return connection_.Writable(); }
  // Held by the caller of every call of a writing store, so that a fork() can wait until none is
  // inside SQLite; the store lets go of it while it waits for its turn.
  std::mutex& Inside() { return inside_; }
  // The serial number of the store file connected to: the same for every store of the process
  // that is connected to the same file, and new for each file connected to, so that keys opened
  // on another file are told apart.
  std::uint64_t FileSerial() const { return fileSerial_; }

  // Key paths and the names of values read come as the caller spelled them, checked (see
  // ForEachKeyName), so that a read answered from the cache folds no name.
  LONG FindPath(KeyId parent, WideView path, KeyId* id);
  // The key of `path` below `parent` where a path so spelled was found before; false otherwise.
  bool FindKnownPath(KeyId parent, WideView path, KeyId* id);
  // Writes wait for the writers ahead of them until `deadline`.
  LONG CreatePath(KeyId parent, WideView path, KeyId* id, Clock::time_point deadline);
  // The value of `key` at `address`: its name, and the path below another key that the caller
  // found `key` by, if any, by which the value is kept.
  LONG QueryValue(KeyId key, const ReadCache::ValueAddress& address, DWORD* type, unsigned char* data, DWORD* size);
  // The value at `address` as read by that address since the last commit anywhere, or null: its
  // path and name were checked by the read that kept it.
  const ReadCache::Value* FindKnownValue(const ReadCache::ValueAddress& address);
  // The same where it takes no call into SQLite: on a connection to the current file that watches
  // the commits already. Null otherwise, and the read goes through Connect and FindKnownValue.
  const ReadCache::Value* FindKnownValueAsConnected(const ReadCache::ValueAddress& address);
  LONG SetValue(KeyId key, const Name& name, DWORD type, const unsigned char* data, DWORD size,
                Clock::time_point deadline);
  LONG DeleteValue(KeyId key, const Name& name, Clock::time_point deadline);
  // The subkey or value at `index` in the registry's order, handed over as RegistryEnumKey and
  // RegistryEnumValue do.
  LONG EnumKey(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength);
  LONG EnumValue(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type, unsigned char* data,
                 DWORD* size);

 private:
  void Disconnect();
  LONG Prepare();
  // `foldsAgree` stays true while the key found is one that stores of either fold version find
  // alike.
  LONG FindChild(KeyId parent, const Name& name, KeyId* id, bool* foldsAgree);
  // Before the first write of a connection: a store of the legacy fold gets its names folded anew.
  void RefoldOnce();
  // Before a write finds its key: the names folded anew in a store of the legacy fold, so that
  // the key is found by the names as the write leaves them.
  LONG RefoldBeforeFirstWrite(Clock::time_point deadline);
  // After any store of the process folded the names anew: the key paths and values read before
  // may be found otherwise now.
  void ForgetReadsAfterRefold();
  // The row at `index` among those that `names` gives for `key` (a stored fold, then a spelling),
  // in the registry's order; `stored` gets its fold as stored, `spelling` its spelling.
  LONG NameAt(Statement& names, KeyId key, DWORD index, WideString* stored, WideString* spelling);
  LONG EnumValueInRead(KeyId key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type, unsigned char* data,
                       DWORD* size);
  // Runs a statement that gives no rows, such as the transaction's bounds.
  LONG Run(Statement& statement);
  // Begins a write transaction at this writer's turn, waiting for it until `deadline`.
  LONG BeginWrite(Clock::time_point deadline);
  // Commits the write transaction, and answers whether what it wrote is on disk and reaches every
  // other connection; a commit that failed is rolled back.
  LONG Commit();

  StoreConnection connection_;
  VariableWatch storePath_{kStorePathVariable};
  std::uint64_t fileSerial_ = 0;
  bool refoldTried_ = false;
  std::uint64_t refoldsSeen_ = 0;
  Statement findKey_, insertKey_, getValue_, putValue_, begin_, commit_, rollback_;
  Statement deleteValue_, keyNames_, valueNames_, valueEntry_, beginRead_;
  ReadCache cache_;
  WriterQueue queue_;
  std::mutex inside_;
};

}  // namespace k7q::platform::registry
