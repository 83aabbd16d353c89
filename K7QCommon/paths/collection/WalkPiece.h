// SPDX-License-Identifier: MIT
// A piece of one search that one thread walks depth-first, and what it found, in order. A
// piece starts either at a directory (a searched directory, or one passed over that turned out
// to come first after all) or at the entries that another thread handed off from a directory
// it was walking. Its thread appends; the collecting thread takes what is there, in order.
#pragma once

#include <K7QFramework/CString.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/DirectoryListing.h"

namespace k7q::paths {

struct WalkPiece;

// What lies between found paths: `filesBefore` paths come first, counted from the previous mark.
struct WalkMark {
  enum class Kind : unsigned char {
    kEntered,     // a directory claimed and entered; its entries follow up to its kLeft
    kLeft,        // `count` directories left, one inside the other
    kHandedOff,   // `piece` comes here whole
    kPassedOver,  // a directory not entered, as another route had claimed it; `path` to walk it after all
    kUnreadable,  // the directory at `path` could not be opened or listed, for the system's `error`
  };
  Kind kind;
  bool identified = false;  // kEntered, kPassedOver: whether `identity` is known
  std::size_t filesBefore = 0;
  std::size_t count = 1;  // kLeft
  platform::DirectoryIdentity identity;
  WalkPiece* piece = nullptr;
  CString path;
  DWORD error = 0;  // kUnreadable
};

// Paths and marks a walk hands over at a time, whose buffers go round between the walk and the
// collecting thread: a bigger buffer is let go once emptied, so that none keeps the size of the
// most a piece ever held.
inline constexpr std::size_t kOutputKeptForReuse = 4096;

struct WalkOutput {
  std::vector<CString> files;
  std::vector<WalkMark> marks;
  bool Empty() const { return files.empty() && marks.empty(); }
  void Clear() {
    files.clear();
    marks.clear();
    if (files.capacity() > kOutputKeptForReuse) files = {};
    if (marks.capacity() > kOutputKeptForReuse) marks = {};
  }
};

struct WalkPiece {
  // Where it starts. A directory start: `path` and `namePattern`; the directory is claimed and
  // marked entered. A hand-off: `path` of the directory, its `identity` and the entries left in
  // `listing`; it is opened again when one of them is, so that no queued piece holds a handle.
  bool directoryStart = true;
  bool searchRoot = false;  // a searched directory, which the caller names itself if it cannot be read
  WideString path;
  WideString namePattern;
  platform::DirectoryListing listing;
  platform::DirectoryIdentity identity;
  bool identified = false;
  WalkPiece* handedOffBefore = nullptr;  // the giver's earlier hand-off from the same directory
  WalkPiece* givenBy = nullptr;          // the piece it was handed off from
  std::size_t depth = 0;                 // directories between the searched one and where it starts

  // Set by the collecting thread when the piece lies inside a directory it skipped: its walk
  // may stop. See Abandoned().
  std::atomic<bool> abandoned{false};

  std::mutex mutex;
  std::condition_variable changed;
  WalkOutput output;  // guarded by `mutex`
  bool finished = false;
  bool awaited = false;        // the collecting thread waits for `changed`
  bool walkerWaiting = false;  // the walking thread waits for `changed`, its output taken
};

// Whether nothing of `piece` is wanted: it, or a piece it came from, was abandoned (the
// collecting thread never reads a piece it abandoned, nor so the marks of pieces handed off
// from it).
inline bool Abandoned(const WalkPiece& piece) {
  for (const WalkPiece* from = &piece; from != nullptr; from = from->givenBy)
    if (from->abandoned.load(std::memory_order_relaxed)) return true;
  return false;
}

}  // namespace k7q::paths
