// SPDX-License-Identifier: MIT
#include "paths/collection/FileSearch.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/SystemInfo.h"

namespace k7q::paths {

std::size_t SearchThreads() {
  // Where the address space is capped, the space other threads would take could be the list's
  // that one thread completes within.
  if (platform::AddressSpaceLimited()) return 1;
  std::size_t threads = static_cast<std::size_t>(std::max(1, platform::ProcessorCount()));
  if (const char* cap = std::getenv("K7QCOMMON_FIND_THREADS")) {
    char* end = nullptr;
    const long value = std::strtol(cap, &end, 10);
    if (end != cap && *end == '\0' && value > 0) threads = std::min(threads, static_cast<std::size_t>(value));
  }
  return threads;
}

FileSearch::FileSearch(const CString& extension, FileSink& sink, std::size_t threads, std::size_t entriesBeforeThreads)
    : extension_(extension),
      threads_(std::max<std::size_t>(threads, 1)),
      entriesBeforeThreads_(entriesBeforeThreads),
      handleShare_(platform::DirectoryHandleBudget() / threads_),
      drain_(sink, *this, threads_ == 1),
      // Alone, the walk has no threads to start and nothing to put in order between directories.
      callerWalk_(extension, claims_, handles_, this, handleShare_, false,
                  threads_ == 1 ? std::function<void(std::size_t, std::size_t)>()
                                : [this](std::size_t entries, std::size_t subdirectories) {
                                    AfterCallerDirectory(entries, subdirectories);
                                  }) {
  // Until other threads join, the walk claims in the order itself, as it does alone.
  callerWalk_.HandStraightTo(threads_ == 1 ? sink : drain_.InOrder());
}

FileSearch::~FileSearch() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (firstWorker_.joinable()) firstWorker_.join();
}

void FileSearch::Search(const CString& pattern) {
  platform::SearchStart start;
  if (!platform::ResolveSearchPattern(pattern, start)) return;
  auto piece = std::make_unique<WalkPiece>();
  piece->path = std::move(start.root);
  piece->namePattern = std::move(start.namePattern);
  piece->searchRoot = true;
  WalkPiece& root = Keep(std::move(piece));
  drain_.Append(root);
  callerWalk_.Walk(root);
  draining_ = true;
  drain_.Drain(true);
  draining_ = false;
  const std::lock_guard lock(mutex_);
  callerWaiting_ = false;
  UpdateWanted();
}

WalkPiece& FileSearch::Keep(std::unique_ptr<WalkPiece> piece) {
  const std::lock_guard lock(mutex_);
  pieces_.push_back(std::move(piece));
  return *pieces_.back();
}

WalkPiece& FileSearch::HandOff(std::unique_ptr<WalkPiece> piece) {
  WalkPiece* handed = nullptr;
  {
    const std::lock_guard lock(mutex_);
    pieces_.push_back(std::move(piece));
    handed = pieces_.back().get();
    queue_.push_back(handed);
    handedOff_ = true;
    UpdateWanted();
  }
  work_.notify_one();
  return *handed;
}

bool FileSearch::HelpWhileWaiting(WalkPiece& awaited) {
  WalkPiece* piece = nullptr;
  {
    const std::lock_guard lock(mutex_);
    auto queued = std::find(queue_.begin(), queue_.end(), &awaited);
    if (queued == queue_.end()) queued = Shallowest();
    callerWaiting_ = queued == queue_.end();
    if (!callerWaiting_) {
      piece = *queued;
      queue_.erase(queued);
    }
    UpdateWanted();
  }
  if (piece == nullptr) return false;
  // What the pieces before it hand over meanwhile is taken between its directories, so that
  // their threads need not wait for this walk to end.
  draining_ = false;
  if (!Abandoned(*piece)) callerWalk_.Walk(*piece);
  draining_ = true;
  return true;
}

void FileSearch::WalkPassedOver(const CString& pattern) {
  WalkPiece passedOver;
  platform::SearchStart start;
  if (platform::ResolveSearchPattern(pattern, start)) {
    passedOver.path = std::move(start.root);
    passedOver.namePattern = std::move(start.namePattern);
  }
  // Not the search's claims, which the routes it comes before hold, but those of the order:
  // walked where it stands, it is the sequential walk, and holds nothing of what it finds.
  DirectoryWalk walk(extension_, drain_.Entered(), handles_, nullptr, handleShare_, false);
  walk.HandStraightTo(drain_.InOrder());
  walk.Walk(passedOver);
}

void FileSearch::AfterCallerDirectory(std::size_t entries, std::size_t subdirectories) {
  if (!started_.load(std::memory_order_relaxed) && threads_ > 1) {
    // A subdirectory listed is work known to lie ahead: counted before it is entered.
    callerEntries_ += entries + kEntriesPerDirectory * subdirectories;
    // The calling thread pays for one thread's start; the others start one another.
    if (callerEntries_ >= entriesBeforeThreads_) {
      // Threads ahead in the tree claim out of order from now on: the walk marks its output.
      callerWalk_.HandThroughOutput();
      started_ = StartWorker(1, firstWorker_);
    }
  }
  if (draining_) return;
  draining_ = true;
  drain_.Drain(false);
  draining_ = false;
}

bool FileSearch::StartWorker(std::size_t index, std::thread& worker) {
  try {
    worker = std::thread([this, index] { RunWorker(index); });
    return true;
  } catch (const std::system_error&) {
    // The system gives no more threads: the search goes on with those it has.
    return false;
  }
}

void FileSearch::RunWorker(std::size_t index) {
  // The first worker starts all the others, until the search ends: the first thread that a
  // thread just started starts runs some 3 ms late, so a tree of starts added that at each level.
  std::vector<std::thread> started;
  if (index == 1) started.resize(threads_ - 2);
  for (std::size_t k = 0; k < started.size() && !Stopping(); ++k) StartWorker(k + 2, started[k]);
  Work();
  for (std::thread& worker : started)
    if (worker.joinable()) worker.join();
}

bool FileSearch::Stopping() {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

void FileSearch::Work() {
  DirectoryWalk walk(extension_, claims_, handles_, this, handleShare_, true);
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    UpdateWanted();
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (stopping_) return;
    const auto shallowest = Shallowest();
    WalkPiece* piece = *shallowest;
    queue_.erase(shallowest);
    UpdateWanted();
    if (Abandoned(*piece)) continue;
    lock.unlock();
    walk.Walk(*piece);
    lock.lock();
  }
}

std::deque<WalkPiece*>::iterator FileSearch::Shallowest() {
  return std::min_element(queue_.begin(), queue_.end(),
                          [](const WalkPiece* a, const WalkPiece* b) { return a->depth < b->depth; });
}

void FileSearch::UpdateWanted() {
  wanted_ = idle_ + (callerWaiting_ ? 1 : 0) - static_cast<int>(queue_.size());
  stockAbove_ = queue_.empty() ? SIZE_MAX : queue_.size() >= threads_ ? 0 : (*Shallowest())->depth + 1;
}

}  // namespace k7q::paths
