// SPDX-License-Identifier: MIT
// One thread's depth-first walk of a piece of a search (see README.md beside this file). It
// keeps one path buffer for the whole descent and opens each directory relative to the one
// above it, so a level costs the same at any depth. Its three jobs sit in three files: the walk
// itself (DirectoryWalk.cpp), the handles it keeps open and opens again (WalkHandles.cpp), and
// what it hands off to other threads (WalkHandOff.cpp).
#pragma once

#include <K7QFramework/CString.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "paths/collection/ClaimedDirectories.h"
#include "paths/collection/FileSink.h"
#include "paths/collection/SearchHandles.h"
#include "paths/collection/WalkPiece.h"
#include "platform/DirectoryListing.h"

namespace k7q::paths {

// The search a walk is part of, where other threads walk beside it.
class WalkHost {
 public:
  virtual ~WalkHost() = default;
  // Whether a thread waits for a piece to walk.
  virtual bool WantsPiece() const = 0;
  // Whether to hand off what is left above before reading a directory, which for a big one takes
  // a while: a thread waits for a piece, or the queue holds fewer than one for each thread and
  // none shallower than one starting `depth` directories below the searched one (the shallower,
  // the bigger as a rule), so that the next thread to want one finds it there.
  virtual bool WantsPieceBeforeRead(std::size_t depth) const = 0;
  // Queues a piece handed off; it stays the search's until the search ends.
  virtual WalkPiece& HandOff(std::unique_ptr<WalkPiece> piece) = 0;
  // Whether every claim so far was made in the search's own order, as before any hand-off:
  // then a directory claimed already is known to be entered earlier, and needs no mark.
  virtual bool ClaimsInOrder() const = 0;
};

class DirectoryWalk {
 public:
  // With no host, a walk of its own: it hands nothing off and marks every directory passed over.
  // `afterDirectory` runs after each directory entered, with the number of its entries and of the
  // subdirectories among them, once its output is handed over. `handleShare` is how many handles
  // the walk keeps open at most. A walk that `keepsNearDrain` waits, its handles closed, while its
  // piece holds more output than the collecting thread has taken than a bound: so that memory
  // stays near the list's, however far ahead of the order its thread walks. The collecting
  // thread's own walk must not.
  DirectoryWalk(const CString& extension, DirectoryClaims& claims, SearchHandles& handles, WalkHost* host,
                std::size_t handleShare, bool keepsNearDrain,
                std::function<void(std::size_t, std::size_t)> afterDirectory = {});

  // Walks `piece` to its end, appending to its output, and marks it finished.
  void Walk(WalkPiece& piece);
  // For a walk whose result is in order as it comes (the only walk of a search on one thread,
  // the calling thread's before others join, a directory walked after all where it stands):
  // found paths, directories entered and unreadable ones go to `sink` at once, not through the
  // output.
  void HandStraightTo(FileSink& sink) { straight_ = &sink; }
  // From the next entry on, the result goes through the piece's output, marked for the ordered
  // hand-over, as other threads now walk beside this one.
  void HandThroughOutput() { straight_ = nullptr; }

 private:
  struct Level {
    platform::DirectoryListing listing;
    std::size_t next = 0;  // the entries left are [next, end)
    std::size_t end = 0;
    std::size_t pendingDirectories = 0;  // subdirectories among them
    std::size_t pathLength = 0;          // of the path buffer, which ends with this directory's separator
    std::size_t height = 0;              // directories above it in the walk
    std::size_t foldedLeaves = 0;        // directories above, folded into this level, that end with it
    platform::DirectoryHandle handle;
    platform::DirectoryIdentity identity;
    bool identified = false;
    bool marked = false;                 // entered by this walk, so that it marks the leaving too
    WalkPiece* handedOff = nullptr;      // the latest piece handed off from here, the first in order
  };

  // DirectoryWalk.cpp: the walk.
  void Run();
  // Whether a file listed as `file` may be one to find.
  bool MayBeFound(const platform::ListedEntry& file) const;
  // Drops from `listing` the files the walk passes by, and its slack.
  void KeepWalked(platform::DirectoryListing& listing) const;
  // Whether the file whose path the buffer holds, its name from `nameStart` on, has the
  // extension as its own; its name is known to end with it.
  bool HasExtension(std::size_t nameStart) const;
  // The file whose path the buffer holds is found.
  void FoundFile();
  // `listedIndex`: the file index its parent's listing gave, 0 for none.
  void EnterSubdirectory(WideView name, std::uint64_t listedIndex);
  // Claims the open `directory`, whose path the buffer holds, and makes it the current level;
  // false when another route claimed it first. Its identity is asked of the system unless the
  // parent's listing gave it.
  bool Enter(platform::DirectoryHandle directory, WideView namePattern,
             const platform::DirectoryIdentity* listedIdentity = nullptr);
  void Leave();
  // The directory whose path the buffer holds could not be opened or read: the system's reason.
  void MarkUnreadable(DWORD error);
  void Mark(WalkMark mark);
  void Flush(bool finished);
  // With the piece's mutex held by `lock`.
  void AwaitDrain(std::unique_lock<std::mutex>& lock);

  // WalkHandles.cpp: the handles kept open, within the walk's share and the system's limit.
  void Keep(std::size_t depth, platform::DirectoryHandle handle);
  void Release(Level& level);
  void ReleaseBelow();
  void ReleaseAll();
  bool Reacquire(std::size_t depth);
  // Opens the directory whose path the buffer holds (the first `length` characters of it) by
  // its whole path; where the system has no handle to give, after closing this walk's own and
  // waiting for the search's other threads to close one of theirs.
  bool OpenByPath(std::size_t length, platform::DirectoryHandle& directory);
  // After a refused open: whether it was for want of handles, and the walk now holds none.
  bool ShortOfHandles();
  void Counted(const platform::DirectoryHandle& handle);  // a handle this walk opened
  void Uncounted(platform::DirectoryHandle& handle);      // closes one it counted

  // WalkHandOff.cpp: pieces for other threads.
  // Hands off while the host wants pieces (`beforeRead`: before a directory is read).
  void HandOffWhileWanted(bool beforeRead);
  // One piece; false when there is nothing worth handing off.
  bool HandOff();
  // The level that gives it.
  std::size_t Giver();
  // Whether it is time to look for a thread that wants a piece, between two entries.
  bool HandOffDue();
  void Stop();

  const CString& extension_;
  DirectoryClaims& claims_;
  SearchHandles& handles_;
  WalkHost* host_;
  std::size_t handleShare_;
  const bool keepsNearDrain_;
  std::function<void(std::size_t, std::size_t)> afterDirectory_;
  // Every name that ends with the extension has it: no name needs splitting.
  bool extensionEndsName_;

  FileSink* straight_ = nullptr;
  WalkPiece* piece_ = nullptr;
  WideString path_;
  std::vector<Level> levels_;  // [0, depth_) is the current descent; the rest kept for their buffers
  std::size_t depth_ = 0;
  std::size_t openHandles_ = 0;   // of the levels
  std::size_t firstOpen_ = 0;     // no level below it holds a handle
  std::size_t firstPending_ = 0;  // no level below it has a subdirectory left
  platform::DirectoryHandle below_;  // the handle of the latest level left, a descendant of the current one
  std::size_t belowHeight_ = 0;
  std::size_t entriesToHandOffCheck_ = 0;
  WalkOutput batch_;
  std::size_t filesSinceMark_ = 0;
};

}  // namespace k7q::paths
