// The process's connection to the store file: made to the file at the store's path, and kept for
// as long as it is still that file and this process's own. Every connection to the store is made
// here.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <string>

#include "registry/StoreFile.h"

struct sqlite3;

namespace k7q::platform::registry {

class StoreConnection {
 public:
  StoreConnection() = default;
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;
  ~StoreConnection() { Close(); }

  // Whether the connection is this process's own, to the file at `path`, looked at as `check` says.
  bool IsCurrent(const std::string& path, FileCheck check);
  // Connects to the store at `path`; with `create`, the folder and the store are made where they
  // are missing. Without the right to write, the connection only reads.
  LONG Open(const std::string& path, bool create);
  void Close();

  sqlite3* Database() const { return db_; }
  bool Writable() const { return writable_; }
  // Made before a fork(): the connection is the parent's, and this process must not touch it.
  bool Inherited() const;

 private:
  LONG OpenDatabase(const std::string& path, bool writable);

  sqlite3* db_ = nullptr;
  unsigned owner_ = 0;  // the fork count when db_ was opened
  bool writable_ = false;
  StoreFile file_;
};

}  // namespace k7q::platform::registry
