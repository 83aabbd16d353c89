// SPDX-License-Identifier: MIT
// Writers of every process take their turn at the store in the order they came. SQLite's own
// write lock has no queue: its busy handler polls, and a writer that polls at the wrong moments
// waits far longer than the writers ahead of it hold the lock. This ticket queue sits in front of
// it, in a small file beside the store that only writers open.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace k7q::platform::registry {

class WriterQueue {
 public:
  using Clock = std::chrono::steady_clock;

  WriterQueue() = default;
  WriterQueue(const WriterQueue&) = delete;
  WriterQueue& operator=(const WriterQueue&) = delete;
  ~WriterQueue() { Close(); }

  // Joins the queue of the store at `storePath`, made where it is missing. Without it (it cannot
  // be made, or is not a regular file) writers go by SQLite's lock alone.
  void Open(const std::string& storePath);
  // Leaves the queue; safe in a child of fork(), where the file's locks stay the parent's.
  void Close();

  // Waits for this writer's turn until `deadline`; false when the writers ahead did not finish in
  // time. One turn at a time per process: the caller serialises its writers.
  bool WaitForTurn(Clock::time_point deadline);
  // Hands the turn to the next writer; call once for every turn that came.
  void EndTurn();

 private:
  struct Shared;
  bool TakeTicket(Clock::time_point deadline);
  bool TicketHeld(std::uint32_t ticket) const;

  int file_ = -1;
  Shared* shared_ = nullptr;
  std::uint32_t ticket_ = 0;
  bool holding_ = false;
};

}  // namespace k7q::platform::registry
