// SPDX-License-Identifier: MIT
// A writer's turn at the store, once RegistryStore::WaitForTurn has given it: held until the
// write's scope ends, whichever way it ends.
#pragma once

struct sqlite3;

namespace k7q::platform::registry {

class WriterQueue;

// Hands the turn on when the scope ends, and gives the connection its whole wait back.
class HeldTurn {
 public:
  HeldTurn(WriterQueue& queue, sqlite3* db) : queue_(queue), db_(db) {}
  HeldTurn(const HeldTurn&) = delete;
  HeldTurn& operator=(const HeldTurn&) = delete;
  ~HeldTurn();

 private:
  WriterQueue& queue_;
  sqlite3* db_;
};

}  // namespace k7q::platform::registry
