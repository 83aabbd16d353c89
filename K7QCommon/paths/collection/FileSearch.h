// SPDX-License-Identifier: MIT
// One call's search: the calling thread walks and hands the result over in order; when the
// entries it has seen show the tree is worth it, worker threads made for the call take pieces
// that the walking threads hand off, and are gone when the search ends. The result is the
// sequential walk's, whatever the number of threads.
#pragma once

#include <K7QFramework/CString.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "paths/collection/ClaimedDirectories.h"
#include "paths/collection/DirectoryWalk.h"
#include "paths/collection/FileSink.h"
#include "paths/collection/OrderedDrain.h"
#include "paths/collection/SearchHandles.h"
#include "paths/collection/WalkPiece.h"

namespace k7q::paths {

class FileSearch final : private WalkHost, private OrderedDrain::Search {
 public:
  // Entries of the directories the calling thread has entered before other threads join: a tree
  // smaller than this costs no thread start, and one directory of this many pays for them.
  static constexpr std::size_t kEntriesBeforeThreads = 4096;
  // What a subdirectory counts for beside its entries: opened, identified and read, it costs
  // about as much as this many entries, so a tree of many small ones is worth threads too.
  static constexpr std::size_t kEntriesPerDirectory = 32;

  // At most `threads` threads, the calling one included.
  FileSearch(const CString& extension, FileSink& sink, std::size_t threads,
             std::size_t entriesBeforeThreads = kEntriesBeforeThreads);
  ~FileSearch() override;
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // Searches what `pattern` names, after everything searched before; returns when its result is
  // all handed over.
  void Search(const CString& pattern);

 private:
  bool WantsPiece() const override { return wanted_.load(std::memory_order_relaxed) > 0; }
  bool WantsPieceBeforeRead(std::size_t depth) const override {
    return started_.load(std::memory_order_relaxed) &&
           (wanted_.load(std::memory_order_relaxed) >= 0 || depth < stockAbove_.load(std::memory_order_relaxed));
  }
  WalkPiece& HandOff(std::unique_ptr<WalkPiece> piece) override;
  bool ClaimsInOrder() const override { return !handedOff_.load(std::memory_order_relaxed); }
  bool HelpWhileWaiting(WalkPiece& awaited) override;
  void WalkPassedOver(const CString& pattern) override;

  WalkPiece& Keep(std::unique_ptr<WalkPiece> piece);
  void AfterCallerDirectory(std::size_t entries, std::size_t subdirectories);
  // Starts worker `index` (1 to threads - 1) in `worker`; false when the system gives no thread.
  bool StartWorker(std::size_t index, std::thread& worker);
  // Worker `index`: the first starts the others (until the search ends), works until it ends,
  // and joins those it started.
  void RunWorker(std::size_t index);
  bool Stopping();
  void Work();
  // With `mutex_` held.
  void UpdateWanted();
  // The queued piece to walk next: the shallowest, the first of those.
  std::deque<WalkPiece*>::iterator Shallowest();

  const CString& extension_;
  const std::size_t threads_;
  const std::size_t entriesBeforeThreads_;
  const std::size_t handleShare_;  // for each walking thread
  ClaimedDirectories claims_;
  SearchHandles handles_;
  OrderedDrain drain_;
  DirectoryWalk callerWalk_;
  std::size_t callerEntries_ = 0;
  bool draining_ = false;

  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<WalkPiece*> queue_;                    // handed off, not taken yet
  std::vector<std::unique_ptr<WalkPiece>> pieces_;  // every piece of the search, until it ends
  int idle_ = 0;
  bool callerWaiting_ = false;  // the calling thread waits for a piece it needs, and would take one
  bool stopping_ = false;
  std::atomic<int> wanted_{0};  // idle threads without a queued piece
  // Pieces starting above this depth are wanted in the queue: as deep as the shallowest queued
  // one, while the queue holds fewer than one for each thread.
  std::atomic<std::size_t> stockAbove_{SIZE_MAX};
  std::atomic<bool> handedOff_{false};
  std::atomic<bool> started_{false};  // worker 1 runs, and starts the others
  std::thread firstWorker_;
};

// The number of threads a search may use: the processors online, capped by the environment
// variable K7QCOMMON_FIND_THREADS (1 walks on the calling thread alone); one where the process's
// address space is limited.
std::size_t SearchThreads();

}  // namespace k7q::paths
