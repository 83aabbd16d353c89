// SPDX-License-Identifier: MIT
// Writers of every process take their turn at SQLite's write lock in the order they came. SQLite's
// lock has no queue: its busy handler polls, and a writer that polls at the wrong moments waits far
// longer than the writers ahead of it hold the lock. The queue only orders who tries next; the lock
// itself stays SQLite's, so a writer that is stopped, killed or forked while it waits holds nobody
// up, and a queue that cannot be had leaves writers to SQLite's lock alone.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "store/FileIdentity.h"

namespace k7q::platform::registry {

class WriterQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // What one try at SQLite's write lock found.
  enum class Try { kTaken, kBusy, kFailed };

  WriterQueue() = default;
  WriterQueue(const WriterQueue&) = delete;
  WriterQueue& operator=(const WriterQueue&) = delete;
  ~WriterQueue() { Close(); }

  // Joins the queue of the store at `storePath`, in a file beside it that is made, or set right,
  // where it is missing or is not a plain file of ours.
  void Open(const std::string& storePath);
  void Close();

  // Runs `tryLock` when this writer's turn comes, and again while it answers kBusy (a writer ahead
  // is inside its commit, or a program outside the queue holds the lock), until `deadline`; runs
  // each wait inside `away`. Answers what the last try answered. The turn ends as the lock is
  // taken: a writer stopped after that holds SQLite's lock, as SQLite's own writers do, and nothing
  // more.
  Try TakeLockInTurn(Clock::time_point deadline, const std::function<Try()>& tryLock,
                     const std::function<void(const std::function<void()>& wait)>& away);
  // Tells the writer next in line, which waits for it, that SQLite's lock is free again. Only
  // outside TakeLockInTurn: it closes a descriptor of the queue file, which drops the process's
  // record locks on it.
  void LockReleased();

 private:
  // Opens the file at the queue's path as it stands now, set right first where it is not one.
  void Reopen();
  void CloseFile();
  // Waits until a writer tells of the lock released, or `most` has passed; until `spinUntil` on
  // the processor.
  void AwaitRelease(Clock::duration most, Clock::time_point spinUntil);
  void DrainBell();
  // Starts or ends the watch of the queue file on the bell; where none can be had, the bell is
  // closed, and the writer looks by the clock.
  void Watch(bool on);

  std::string path_;
  int file_ = -1;
  // Notice of the queue file being opened and closed again: how a writer that released SQLite's
  // lock tells the next (LockReleased). -1 where there is none; writers then look by the clock.
  int bell_ = -1;
  int watch_ = -1;  // the watch on the bell while this writer waits near the front
  FileIdentity identity_{};
};

}  // namespace k7q::platform::registry
