// SPDX-License-Identifier: MIT
// The walk: entries taken in the listing's order, files matched and their paths built,
// subdirectories entered as they come, marks set where the order needs them.
#include "paths/collection/DirectoryWalk.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "paths/PathComponents.h"
#include "paths/collection/WalkListing.h"
#include "platform/LastError.h"
#include "platform/Properties.h"

namespace k7q::paths {
namespace {

constexpr WideView kEveryName = K7Q_TEXT("*.*");
// Found paths are handed over at least this often, so that they can be shown as they come.
constexpr std::size_t kFilesPerHandOver = 4096;
// Paths and marks a piece holds, not taken yet, at which a walk that keeps near the collecting
// thread waits for it.
constexpr std::size_t kOutputAheadOfDrain = 16 * kFilesPerHandOver;

// A period and then neither a period nor a separator: the last period of a name that ends with
// it is its own.
// A piece ahead of the collecting thread may come to hold much: it grows by a quarter at a
// time, not to twice its size, so that it keeps little slack on many threads at once.
template <class T>
void AppendTightly(std::vector<T>& to, std::vector<T>& from) {
  const std::size_t size = to.size() + from.size();
  if (size > to.capacity()) to.reserve(size + size / 4);
  std::move(from.begin(), from.end(), std::back_inserter(to));
}

bool EndsEveryNameItIsIn(WideView extension) {
  return !extension.empty() && extension.front() == u'.' &&
         extension.find_first_of(K7Q_TEXT("./\\"), 1) == WideView::npos;
}

}  // namespace

DirectoryWalk::DirectoryWalk(const CString& extension, DirectoryClaims& claims, SearchHandles& handles,
                             WalkHost* host, std::size_t handleShare, bool keepsNearDrain,
                             std::function<void(std::size_t, std::size_t)> afterDirectory)
    : extension_(extension),
      claims_(claims),
      handles_(handles),
      host_(host),
      handleShare_(std::max<std::size_t>(handleShare, 2)),
      keepsNearDrain_(keepsNearDrain),
      afterDirectory_(std::move(afterDirectory)),
      extensionEndsName_(EndsEveryNameItIsIn(extension.View())) {}

void DirectoryWalk::Walk(WalkPiece& piece) {
  piece_ = &piece;
  path_ = std::move(piece.path);
  depth_ = openHandles_ = firstOpen_ = firstPending_ = filesSinceMark_ = 0;
  entriesToHandOffCheck_ = kEntriesPerHandOffCheck;
  if (piece.directoryStart) {
    platform::DirectoryHandle directory;
    if (OpenByPath(path_.size(), directory)) {
      Enter(std::move(directory), piece.namePattern);
    } else if (!piece.searchRoot) {
      MarkUnreadable(platform::LastErrorCode());
    }
  } else {
    if (levels_.empty()) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.listing = std::move(piece.listing);
    level.next = 0;
    level.end = level.listing.entries.size();
    level.pendingDirectories = CountSubdirectories(level.listing, 0, level.end);
    level.pathLength = path_.size();
    level.height = 0;
    level.foldedLeaves = 0;
    level.identity = piece.identity;
    level.identified = piece.identified;
    level.marked = false;
    level.handedOff = nullptr;
  }
  Run();
  ReleaseBelow();
  Flush(true);
  piece_ = nullptr;
}

void DirectoryWalk::Run() {
  while (depth_ > 0) {
    if (HandOffDue()) HandOffWhileWanted(false);
    Level& level = levels_[depth_ - 1];
    if (level.next == level.end) {
      Leave();
      continue;
    }
    const platform::ListedEntry entry = level.listing.entries[level.next++];
    const WideView name = WideView(level.listing.names).substr(entry.offset, entry.length);
    if ((entry.attributes & platform::kDirectoryAttribute) != 0) {
      if (IsDots(name)) continue;
      --level.pendingDirectories;
      EnterSubdirectory(name, entry.fileIndex);  // `level` may move: not used past here
      continue;
    }
    if (!MayBeFound(entry)) continue;
    path_.append(name);
    if (HasExtension(level.pathLength)) FoundFile();
    path_.resize(level.pathLength);
  }
}

void DirectoryWalk::FoundFile() {
  if (straight_ != nullptr) {
    straight_->Found(CString(WideView(path_)));
    return;
  }
  batch_.files.emplace_back(WideView(path_));
  ++filesSinceMark_;
  if (batch_.files.size() >= kFilesPerHandOver) Flush(false);
}

bool DirectoryWalk::MayBeFound(const platform::ListedEntry& file) const {
  // The listing holds only the files whose names end with the extension (Enter()).
  return (file.attributes & platform::kArchiveAttribute) != 0;
}

void DirectoryWalk::KeepWalked(platform::DirectoryListing& listing) const {
  // Names keep their order, so each moves down to where the kept ones end.
  std::size_t kept = 0, namesKept = 0;
  for (const platform::ListedEntry& entry : listing.entries) {
    const WideView name = WideView(listing.names).substr(entry.offset, entry.length);
    if ((entry.attributes & platform::kDirectoryAttribute) == 0 && !MayBeFound(entry)) continue;
    platform::ListedEntry& moved = listing.entries[kept++];
    moved = entry;
    std::copy_n(name.begin(), entry.length, listing.names.begin() + static_cast<std::ptrdiff_t>(namesKept));
    moved.offset = static_cast<std::uint32_t>(namesKept);
    namesKept += entry.length;
  }
  listing.entries.resize(kept);
  listing.names.resize(namesKept);
  listing.entries.shrink_to_fit();
  listing.names.shrink_to_fit();
}

bool DirectoryWalk::HasExtension(std::size_t nameStart) const {
  if (extensionEndsName_) return true;
  // Split from the directory's closing separator on: the name's extension, found without
  // scanning the whole path, and the same as the whole path's.
  return SplitPathComponents(WideView(path_).substr(nameStart - 1)).extension == extension_.View();
}

void DirectoryWalk::EnterSubdirectory(WideView name, std::uint64_t listedIndex) {
  if (Abandoned(*piece_)) {
    Stop();
    return;
  }
  const std::size_t parentDepth = depth_ - 1;
  // Where a subdirectory opens by its own path, a parent that gave up its handle is not opened again.
  const bool parentOpen = !platform::kSubdirectoryOpensFromParent || levels_[parentDepth].handle.IsOpen() ||
                          Reacquire(parentDepth);
  const std::size_t parentLength = path_.size();
  path_.append(name);
  path_.push_back(platform::kNativeSeparator);
  platform::DirectoryHandle child;
  bool opened = parentOpen && platform::OpenSubdirectory(levels_[parentDepth].handle,
                                                         WideView(path_).substr(parentLength, name.size()), path_, child);
  if (opened) {
    Counted(child);
  } else if (!parentOpen || ShortOfHandles()) {
    // The way down from the parent is closed, or the system wants handles back: by its path.
    opened = OpenByPath(path_.size(), child);
  }
  if (!opened) MarkUnreadable(platform::LastErrorCode());
  // Where the listing tells the index and the opening reached the entry itself, the
  // subdirectory lies on its parent's volume.
  const Level& parent = levels_[parentDepth];
  const bool listed = listedIndex != 0 && parent.identified && child.Has(platform::DirectoryHandle::kListedEntry);
  const platform::DirectoryIdentity listedIdentity{parent.identity.volume, listedIndex};
  // Nothing else is opened from a directory whose subdirectories are all entered.
  if (levels_[parentDepth].pendingDirectories == 0) Release(levels_[parentDepth]);
  if (!opened || !Enter(std::move(child), kEveryName, listed ? &listedIdentity : nullptr)) path_.resize(parentLength);
}

bool DirectoryWalk::Enter(platform::DirectoryHandle directory, WideView namePattern,
                          const platform::DirectoryIdentity* listedIdentity) {
  const bool searchRoot = depth_ == 0 && piece_->directoryStart && piece_->searchRoot;
  platform::DirectoryIdentity identity;
  bool identified = true;
  if (listedIdentity != nullptr)
    identity = *listedIdentity;
  else
    identified = platform::IdentifyDirectory(directory, identity);
  if (identified && !claims_.Claim(identity)) {
    Uncounted(directory);
    // Claimed by a route that may turn out not to be entered: the directory's pattern, so that
    // it can be walked after all.
    if (host_ == nullptr || !host_->ClaimsInOrder()) {
      CString pattern{WideView(path_)};
      pattern += CString(namePattern);
      Mark({WalkMark::Kind::kPassedOver, true, 0, 1, identity, nullptr, std::move(pattern)});
    }
    return false;
  }
  Mark({WalkMark::Kind::kEntered, identified, 0, 1, identity, nullptr, CString()});
  std::size_t height = 0, foldedLeaves = 0;
  if (depth_ > 0) {
    const Level& parent = levels_[depth_ - 1];
    height = parent.height + 1;
    // Nothing of the parent is left after this directory: it ends when this one does.
    if (parent.next == parent.end && parent.handedOff == nullptr && !parent.handle.IsOpen()) {
      foldedLeaves = parent.foldedLeaves + (parent.marked ? 1 : 0);
      --depth_;
    }
  }
  // What is left above goes to a thread that wants it before this directory is read, which for
  // a big one takes a while.
  if (depth_ > 0 && host_ != nullptr) HandOffWhileWanted(true);
  if (depth_ == levels_.size()) levels_.emplace_back();
  Level& level = levels_[depth_++];
  level.height = height;
  level.foldedLeaves = foldedLeaves;
  level.listing.names.clear();
  level.listing.entries.clear();
  // What a listing that fails part way gave is kept; the directory is named as not read.
  if (!platform::ListDirectory(directory, path_, namePattern, level.listing, extension_.View()) && !searchRoot)
    MarkUnreadable(platform::LastErrorCode());
  const std::size_t listed = level.listing.entries.size();
  // A big listing is held while its directory is walked, on every thread at once: only what the
  // walk takes from it, without the slack of its growth.
  if (level.listing.entries.capacity() > kEntriesKeptForReuse) KeepWalked(level.listing);
  level.next = 0;
  level.end = level.listing.entries.size();
  level.pendingDirectories = CountSubdirectories(level.listing, 0, level.end);
  const std::size_t subdirectories = level.pendingDirectories;
  level.pathLength = path_.size();
  level.identity = identity;
  level.identified = identified;
  level.marked = true;
  level.handedOff = nullptr;
  Keep(depth_ - 1, std::move(directory));
  if (host_ != nullptr) HandOffWhileWanted(false);
  Flush(false);
  if (afterDirectory_) afterDirectory_(listed, subdirectories);
  return true;
}

void DirectoryWalk::Leave() {
  Level& level = levels_[depth_ - 1];
  for (WalkPiece* piece = level.handedOff; piece != nullptr; piece = piece->handedOffBefore)
    Mark({WalkMark::Kind::kHandedOff, false, 0, 1, {}, piece, CString()});
  if (const std::size_t left = level.foldedLeaves + (level.marked ? 1 : 0); left > 0)
    Mark({WalkMark::Kind::kLeft, false, 0, left, {}, nullptr, CString()});
  // Kept as the way back up to the levels above, should one of them need its handle again.
  if (level.handle.IsOpen()) {
    ReleaseBelow();
    below_ = std::move(level.handle);
    belowHeight_ = level.height;
    --openHandles_;
  }
  // A big directory's listing is not kept for the next one at this depth: on many threads at
  // once, such buffers would weigh against the list.
  if (level.listing.entries.capacity() > kEntriesKeptForReuse) level.listing = {};
  --depth_;
  firstOpen_ = std::min(firstOpen_, depth_);
  firstPending_ = std::min(firstPending_, depth_);
  path_.resize(depth_ > 0 ? levels_[depth_ - 1].pathLength : 0);
}

void DirectoryWalk::MarkUnreadable(DWORD error) {
  // Named as an entry is, without the closing separator.
  CString directory{WideView(path_).substr(0, path_.size() - 1)};
  Mark({WalkMark::Kind::kUnreadable, false, 0, 1, {}, nullptr, std::move(directory), error});
}

void DirectoryWalk::Mark(WalkMark mark) {
  if (straight_ != nullptr) {
    // In the order, the walk claims in the order itself: it enters only what it keeps, and
    // passes over and hands off nothing that needs a mark.
    if (mark.kind == WalkMark::Kind::kEntered) straight_->Entered(mark.identity);
    if (mark.kind == WalkMark::Kind::kUnreadable) straight_->Unreadable(mark.path, mark.error);
    return;
  }
  mark.filesBefore = filesSinceMark_;
  filesSinceMark_ = 0;
  batch_.marks.push_back(std::move(mark));
}

void DirectoryWalk::Flush(bool finished) {
  if (batch_.Empty() && !finished) return;
  std::unique_lock lock(piece_->mutex);
  WalkOutput& output = piece_->output;
  if (output.Empty()) {
    std::swap(output, batch_);
  } else {
    AppendTightly(output.files, batch_.files);
    AppendTightly(output.marks, batch_.marks);
  }
  piece_->finished = finished;
  if (piece_->awaited) piece_->changed.notify_all();
  batch_.files.clear();
  batch_.marks.clear();
  if (keepsNearDrain_ && !finished && output.files.size() + output.marks.size() >= kOutputAheadOfDrain)
    AwaitDrain(lock);
}

void DirectoryWalk::AwaitDrain(std::unique_lock<std::mutex>& lock) {
  // A thread that waits holds no handle: the others may need every one.
  lock.unlock();
  ReleaseAll();
  lock.lock();
  piece_->walkerWaiting = true;
  // Back now and then to see whether the piece was given up meanwhile.
  while (piece_->output.files.size() + piece_->output.marks.size() >= kOutputAheadOfDrain &&
         !Abandoned(*piece_))
    piece_->changed.wait_for(lock, std::chrono::milliseconds(10));
  piece_->walkerWaiting = false;
}

}  // namespace k7q::paths
