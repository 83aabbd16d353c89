// SPDX-License-Identifier: MIT
// The search's result in its order, taken from the pieces as their threads hand it over: each
// piece's paths and marks in turn, a piece handed off where its mark stands. This is where the
// rule that a directory is entered once holds exactly: a directory marked entered whose
// identity came earlier in the order is skipped with all it holds, and one passed over whose
// identity has not come by its place is walked there after all.
#pragma once

#include <cstddef>
#include <vector>

#include "paths/collection/ClaimedDirectories.h"
#include "paths/collection/FileSink.h"
#include "paths/collection/IdentitySet.h"
#include "paths/collection/WalkPiece.h"

namespace k7q::paths {

class OrderedDrain {
 public:
  // What the drain needs of the search for a piece not there yet.
  class Search {
   public:
    virtual ~Search() = default;
    // Walks a piece on this thread while `awaited` is not there yet: `awaited` itself if no
    // thread has taken it, else another one waiting for a thread. False when there is none: then
    // the walking threads hand this one a piece as soon as they can. The walk may drain what is
    // settled meanwhile (Drain without waiting).
    virtual bool HelpWhileWaiting(WalkPiece& awaited) = 0;
    // Walks the directory that `pattern` searches on this thread, by a walk of its own that
    // comes first in the order: it claims from Entered() and hands its result to InOrder().
    virtual void WalkPassedOver(const CString& pattern) = 0;
  };

  // `claimsInOrder`: the search walks on one thread, where a directory is claimed only when it is
  // the first of its identity in the order, so every one marked entered is entered.
  OrderedDrain(FileSink& sink, Search& search, bool claimsInOrder)
      : sink_(sink), search_(search), claimsInOrder_(claimsInOrder) {}

  // Puts `piece` after everything given before.
  void Append(WalkPiece& piece);
  // Hands the sink all that is settled. With `wait`, until every piece is done; without, only
  // what is there now, up to a directory to walk after all. Answers whether every piece is done.
  bool Drain(bool wait);

  // For a walk on the collecting thread whose result comes before all that is not handed over
  // yet: it hands that result here at once, holding none of it, and the directories it enters
  // count as entered in the order.
  FileSink& InOrder() { return inOrder_; }
  // The directories entered so far in the order: such a walk claims from these alone, as one
  // thread walking the whole search would. The collecting thread's alone.
  DirectoryClaims& Entered() { return inOrder_; }

 private:
  class InOrderSink final : public FileSink, public DirectoryClaims {
   public:
    explicit InOrderSink(OrderedDrain& drain) : drain_(drain) {}
    void Found(CString&& path) override { drain_.sink_.Found(std::move(path)); }
    void Entered(const platform::DirectoryIdentity& identity) override;
    void Unreadable(const CString& directory, DWORD error) override { drain_.sink_.Unreadable(directory, error); }
    bool Claim(const platform::DirectoryIdentity& identity) override { return drain_.entered_.Insert(identity); }

   private:
    OrderedDrain& drain_;
  };
  struct Cursor {
    explicit Cursor(WalkPiece* drained) : piece(drained) {}
    WalkPiece* piece;
    WalkOutput taken;
    std::size_t file = 0;
    std::size_t mark = 0;
    std::size_t filesAhead = 0;  // paths of the next mark's count handed over already
    std::size_t skipping = 0;    // depth inside a skipped directory
  };
  enum class Refilled { kMore, kFinished, kNotYet };
  // Takes what the piece has handed over since.
  Refilled Refill(Cursor& cursor);
  // Waits a moment for `piece` to hand over more or finish.
  void Await(WalkPiece& piece);
  void Hand(Cursor& cursor, std::size_t count);

  FileSink& sink_;
  Search& search_;
  const bool claimsInOrder_;
  std::vector<Cursor> cursors_;  // the pieces being drained, the innermost last
  std::vector<WalkPiece*> queued_;  // pieces after the current ones, in order
  std::size_t nextQueued_ = 0;
  IdentitySet entered_;
  InOrderSink inOrder_{*this};
};

}  // namespace k7q::paths
