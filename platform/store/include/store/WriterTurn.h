// SPDX-License-Identifier: MIT
// A write transaction, once RegistryStore::BeginWrite has begun it at the writer's turn: rolled
// back unless committed by the time the write's scope ends, whichever way it ends.
#pragma once

struct sqlite3;

namespace k7q::platform::registry {

// Ends a write transaction that its scope did not commit, and gives the connection its whole wait back.
class WriteScope {
 public:
  explicit WriteScope(sqlite3* db) : db_(db) {}
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
  ~WriteScope();

 private:
  sqlite3* db_;
};

}  // namespace k7q::platform::registry
