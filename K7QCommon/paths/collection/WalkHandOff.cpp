// SPDX-License-Identifier: MIT
// What a walk gives to threads that want work: the entries left at its shallowest level that has
// a subdirectory left, or the later half of a big directory's entries, as a piece of its own
// that the ordered hand-over puts where the entries stood.
#include <memory>

#include "paths/collection/DirectoryWalk.h"
#include "paths/collection/WalkListing.h"

namespace k7q::paths {
namespace {

// A directory's files alone are split only where each half is worth a thread's start on it.
constexpr std::size_t kEntriesPerFilePiece = 2 * kEntriesPerHandOffCheck;

}  // namespace

bool DirectoryWalk::HandOffDue() {
  if (--entriesToHandOffCheck_ != 0) return false;
  entriesToHandOffCheck_ = kEntriesPerHandOffCheck;
  return host_ != nullptr && host_->WantsPiece();
}

void DirectoryWalk::HandOffWhileWanted(bool beforeRead) {
  // One piece for each thread that wants one, each the biggest left, so that none waits for this
  // walk's next look.
  for (;;) {
    const bool wanted =
        beforeRead ? host_->WantsPieceBeforeRead(piece_->depth + levels_[Giver()].height) : host_->WantsPiece();
    if (!wanted || !HandOff()) return;
  }
}

std::size_t DirectoryWalk::Giver() {
  while (firstPending_ < depth_ && levels_[firstPending_].pendingDirectories == 0) ++firstPending_;
  return firstPending_ < depth_ ? firstPending_ : depth_ - 1;
}

bool DirectoryWalk::HandOff() {
  // The shallowest level with a subdirectory left gives the biggest piece: all it has left, or
  // half of it when it is the level being walked. Where no level has one, the level being walked
  // gives the later half of its entries.
  const std::size_t giver = Giver();
  Level& level = levels_[giver];
  const bool current = giver + 1 == depth_;
  std::size_t from = level.next;
  if (current) {
    if (level.pendingDirectories >= 2) {
      for (std::size_t kept = 0;; ++from) {
        if (IsSubdirectory(level.listing, level.listing.entries[from]) && kept++ == level.pendingDirectories / 2) break;
      }
    } else if (level.end - level.next >= 2 * kEntriesPerFilePiece) {
      from = level.next + (level.end - level.next) / 2;
    } else {
      return false;
    }
  }
  auto piece = std::make_unique<WalkPiece>();
  piece->directoryStart = false;
  piece->path.assign(path_, 0, level.pathLength);
  // Sized exactly: on many threads at once, a big directory is split again and again.
  std::size_t nameLength = 0;
  for (std::size_t at = from; at < level.end; ++at) nameLength += level.listing.entries[at].length;
  piece->listing.names.reserve(nameLength);
  piece->listing.entries.reserve(level.end - from);
  for (std::size_t at = from; at < level.end; ++at) {
    platform::ListedEntry entry = level.listing.entries[at];
    const WideView name = WideView(level.listing.names).substr(entry.offset, entry.length);
    entry.offset = static_cast<std::uint32_t>(piece->listing.names.size());
    piece->listing.names.append(name);
    piece->listing.entries.push_back(entry);
  }
  piece->identity = level.identity;
  piece->identified = level.identified;
  level.pendingDirectories -= CountSubdirectories(level.listing, from, level.end);
  // The entries given are not held twice: a big listing keeps only what is left to this walk.
  if (level.listing.entries.capacity() > kEntriesKeptForReuse) {
    level.listing.names.resize(level.listing.entries[from].offset);
    level.listing.entries.resize(from);
    level.listing.names.shrink_to_fit();
    level.listing.entries.shrink_to_fit();
  }
  level.end = from;
  // Nothing more is opened from a level that gave all it had left.
  if (!current) Release(level);
  piece->handedOffBefore = level.handedOff;
  piece->givenBy = piece_;
  piece->depth = piece_->depth + level.height;
  level.handedOff = &host_->HandOff(std::move(piece));
  return true;
}

void DirectoryWalk::Stop() {
  // Nothing of this piece is wanted, nor of what it handed off.
  for (std::size_t depth = 0; depth < depth_; ++depth) {
    for (WalkPiece* piece = levels_[depth].handedOff; piece != nullptr; piece = piece->handedOffBefore)
      piece->abandoned = true;
  }
  ReleaseAll();
  depth_ = 0;
  batch_.files.clear();
  batch_.marks.clear();
  filesSinceMark_ = 0;
}

}  // namespace k7q::paths
