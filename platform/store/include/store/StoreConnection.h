// SPDX-License-Identifier: MIT
// The process's connection to the store file: made to the file at the store's path, and kept for
// as long as it is still that file and this process's own. Every connection to the store is made
// here.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <chrono>
#include <string>

#include "store/StoreFile.h"

struct sqlite3;

namespace k7q::platform::registry {

// What a connection is for: a process keeps one connection that writes and others beside it that
// only read, so that no read waits behind a write.
enum class StoreRole { kWriter, kReader };

class StoreConnection {
 public:
  // How long a write waits for the other writers before it gives up.
  static constexpr std::chrono::milliseconds kBusyWait{20000};

  explicit StoreConnection(StoreRole role) : role_(role) {}
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;
  ~StoreConnection() { Close(); }

  // Whether the connection is this process's own, to the file at `path`, looked at as `check` says.
  bool IsCurrent(const char* path, FileCheck check);
  // Connects to the store at `path`; with `create` (writers only), the folder and the store are
  // made where they are missing. A reader's connection only reads, and so does a writer's
  // without the right to write.
  LONG Open(const std::string& path, bool create);
  void Close();

  sqlite3* Database() const { return db_; }
  StoreRole Role() const { return role_; }
  const StoreFile& File() const { return file_; }
  // Whether this process may write the store, whatever the connection's role.
  bool Writable() const { return writable_; }
  // The first page of the store's wal-index as this process maps it itself, for a process that
  // may not write the store (SQLite maps it for it only while a writer has the store open); null
  // for one that may write, or where there is none. The file mapped is then checked with the store
  // file (see IsCurrent).
  const volatile unsigned char* SharedIndex();
  // Made before a fork(): the connection is the parent's, and this process must not touch it.
  bool Inherited() const;
  // After a commit of this writer: once the log has grown long, copies it into the store while
  // no other writer can add to it, so that the next writer starts it over (see the source).
  void CheckpointWhenDue();
  // After a commit of this writer, its lock given up: syncs the write-ahead log it committed to,
  // with what other writers wrote there before (a store with a rollback journal was synced by the
  // commit). False where the sync failed.
  bool SyncLog();

 private:
  LONG OpenDatabase(const std::string& path, bool writable);

  const StoreRole role_;
  sqlite3* db_ = nullptr;
  unsigned owner_ = 0;  // the fork count when db_ was opened
  bool writable_ = false;
  bool counted_ = false;  // among the files open here
  int logFrames_ = 0;     // in the write-ahead log after this connection's last commit
  bool logSyncedAfterCommit_ = false;  // a writer's, in WAL mode: by SyncLog
  StoreFile file_;
};

}  // namespace k7q::platform::registry
