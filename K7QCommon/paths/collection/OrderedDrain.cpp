// SPDX-License-Identifier: MIT
#include "paths/collection/OrderedDrain.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

namespace k7q::paths {

void OrderedDrain::Append(WalkPiece& piece) { queued_.push_back(&piece); }

bool OrderedDrain::Drain(bool wait) {
  for (;;) {
    if (cursors_.empty()) {
      if (nextQueued_ == queued_.size()) return true;
      cursors_.emplace_back(queued_[nextQueued_++]);
    }
    Cursor* cursor = &cursors_.back();
    if (cursor->mark == cursor->taken.marks.size() && cursor->file == cursor->taken.files.size()) {
      const Refilled refilled = Refill(*cursor);
      if (refilled == Refilled::kNotYet) {
        if (!wait) return false;
        // The search may drain from inside its help, so no cursor is held across it.
        WalkPiece& awaited = *cursor->piece;
        if (!search_.HelpWhileWaiting(awaited)) Await(awaited);
        continue;
      }
      if (refilled == Refilled::kFinished) {
        cursors_.pop_back();
        continue;
      }
    }
    bool nested = false;
    while (!nested && cursor->mark < cursor->taken.marks.size()) {
      WalkMark& mark = cursor->taken.marks[cursor->mark];
      // A directory to walk after all waits for a drain that may wait: one that does not runs
      // inside the collecting thread's own walk, whose handles that walk could end up awaiting.
      if (!wait && mark.kind == WalkMark::Kind::kPassedOver && cursor->skipping == 0 &&
          !entered_.Contains(mark.identity))
        return false;
      ++cursor->mark;
      Hand(*cursor, mark.filesBefore - cursor->filesAhead);
      cursor->filesAhead = 0;
      switch (mark.kind) {
        case WalkMark::Kind::kEntered:
          if (cursor->skipping > 0) {
            ++cursor->skipping;
          } else if (mark.identified && !claimsInOrder_ && !entered_.Insert(mark.identity)) {
            cursor->skipping = 1;  // another route came first: nothing below it counts
          } else {
            sink_.Entered(mark.identity);
          }
          break;
        case WalkMark::Kind::kLeft:
          cursor->skipping -= std::min(cursor->skipping, mark.count);
          break;
        case WalkMark::Kind::kHandedOff:
          if (cursor->skipping > 0) {
            mark.piece->abandoned = true;
          } else {
            cursors_.emplace_back(mark.piece);
            nested = true;
          }
          break;
        case WalkMark::Kind::kPassedOver:
          // The route that claimed it was not entered by its place here: this one comes first.
          if (cursor->skipping == 0 && !entered_.Contains(mark.identity)) search_.WalkPassedOver(mark.path);
          break;
        case WalkMark::Kind::kUnreadable:
          if (cursor->skipping == 0) sink_.Unreadable(mark.path, mark.error);
          break;
      }
    }
    if (nested) continue;
    // Paths after the last mark so far: they count towards the next mark.
    const std::size_t rest = cursor->taken.files.size() - cursor->file;
    Hand(*cursor, rest);
    cursor->filesAhead += rest;
  }
}

OrderedDrain::Refilled OrderedDrain::Refill(Cursor& cursor) {
  cursor.taken.Clear();
  cursor.file = cursor.mark = 0;
  WalkPiece& piece = *cursor.piece;
  const std::lock_guard lock(piece.mutex);
  if (piece.output.Empty() && !piece.finished) return Refilled::kNotYet;
  if (piece.output.Empty()) {
    // Done with: its buffers go now, not when the search ends.
    piece.output.files.shrink_to_fit();
    piece.output.marks.shrink_to_fit();
    return Refilled::kFinished;
  }
  std::swap(cursor.taken, piece.output);
  if (piece.walkerWaiting) piece.changed.notify_all();
  return Refilled::kMore;
}

void OrderedDrain::Await(WalkPiece& piece) {
  std::unique_lock lock(piece.mutex);
  // Back now and then for a piece handed off meanwhile, which this thread could walk.
  piece.awaited = true;
  piece.changed.wait_for(lock, std::chrono::milliseconds(1), [&] { return !piece.output.Empty() || piece.finished; });
  piece.awaited = false;
}

void OrderedDrain::InOrderSink::Entered(const platform::DirectoryIdentity& identity) {
  // A walk that could not identify a directory names it by the empty identity, which no
  // directory has: it stands for no route.
  if (identity != platform::DirectoryIdentity{}) drain_.entered_.Insert(identity);
  drain_.sink_.Entered(identity);
}

void OrderedDrain::Hand(Cursor& cursor, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    CString& path = cursor.taken.files[cursor.file++];
    if (cursor.skipping == 0) sink_.Found(std::move(path));
  }
}

}  // namespace k7q::paths
