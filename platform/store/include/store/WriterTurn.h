// SPDX-License-Identifier: MIT
// A write transaction, once RegistryStore::BeginWrite has begun it at the writer's turn: rolled
// back unless committed by the time the write's scope ends, whichever way it ends.
#pragma once

#include "store/WriterQueue.h"

struct sqlite3;

namespace k7q::platform::registry {

// Ends a write transaction that its scope did not commit (and tells the next writer that the lock
// is free), and gives the connection its whole wait back.
class WriteScope {
 public:
  WriteScope(sqlite3* db, WriterQueue& queue) : db_(db), queue_(queue) {}
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
  ~WriteScope();

 private:
  sqlite3* db_;
  WriterQueue& queue_;
};

}  // namespace k7q::platform::registry
