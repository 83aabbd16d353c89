// SPDX-License-Identifier: MIT
#include "paths/collection/DirectoryWalk.h"

#include <algorithm>
#include <utility>

#include "paths/PathComponents.h"
#include "platform/Properties.h"

namespace k7q::paths {
namespace {

constexpr WideView kEveryName = K7Q_TEXT("*.*");
// Found paths are handed over at least this often, so that they can be shown as they come.
constexpr std::size_t kFilesPerHandOver = 4096;

// A period and then neither a period nor a separator: the last period of a name that ends with
// it is its own.
bool EndsEveryNameItIsIn(WideView extension) {
  return !extension.empty() && extension.front() == u'.' &&
         extension.find_first_of(K7Q_TEXT("./\\"), 1) == WideView::npos;
}

bool IsDots(WideView name) { return name == K7Q_TEXT(".") || name == K7Q_TEXT(".."); }

bool IsSubdirectory(const platform::DirectoryListing& listing, const platform::ListedEntry& entry) {
  return (entry.attributes & platform::kDirectoryAttribute) != 0 &&
         !IsDots(WideView(listing.names).substr(entry.offset, entry.length));
}

std::size_t CountSubdirectories(const platform::DirectoryListing& listing, std::size_t from, std::size_t to) {
  return static_cast<std::size_t>(std::count_if(listing.entries.begin() + static_cast<std::ptrdiff_t>(from),
                                                listing.entries.begin() + static_cast<std::ptrdiff_t>(to),
                                                [&](const platform::ListedEntry& entry) { return IsSubdirectory(listing, entry); }));
}

}  // namespace

DirectoryWalk::DirectoryWalk(const CString& extension, ClaimedDirectories& claims, WalkHost* host,
                             std::size_t handleBudget, std::function<void()> afterDirectory)
    : extension_(extension),
      claims_(claims),
      host_(host),
      handleBudget_(std::max<std::size_t>(handleBudget, 2)),
      afterDirectory_(std::move(afterDirectory)),
      extensionEndsName_(EndsEveryNameItIsIn(extension.View())) {}

void DirectoryWalk::Walk(WalkPiece& piece) {
  piece_ = &piece;
  path_ = std::move(piece.path);
  depth_ = openHandles_ = firstOpen_ = firstPending_ = filesSinceMark_ = 0;
  below_.Close();
  if (piece.directoryStart) {
    platform::DirectoryHandle directory;
    if (platform::OpenDirectory(path_, directory)) Enter(std::move(directory), piece.namePattern);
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
    if (piece.handle.IsOpen()) Keep(0, std::move(piece.handle));
  }
  Run();
  below_.Close();
  Flush(true);
  piece_ = nullptr;
}

void DirectoryWalk::Run() {
  const WideView extension = extension_.View();
  while (depth_ > 0) {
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
    // A name that does not end in the extension cannot have it: spare such a file the path.
    if ((entry.attributes & platform::kArchiveAttribute) == 0 || !name.ends_with(extension)) continue;
    path_.append(name);
    if (HasExtension(level.pathLength)) {
      batch_.files.emplace_back(WideView(path_));
      ++filesSinceMark_;
      if (batch_.files.size() >= kFilesPerHandOver) Flush(false);
    }
    path_.resize(level.pathLength);
  }
}

bool DirectoryWalk::HasExtension(std::size_t nameStart) const {
  if (extensionEndsName_) return true;
  // Split from the directory's closing separator on: the name's extension, found without
  // scanning the whole path, and the same as the whole path's.
  return SplitPathComponents(WideView(path_).substr(nameStart - 1)).extension == extension_.View();
}

void DirectoryWalk::EnterSubdirectory(WideView name, std::uint64_t listedIndex) {
  if (piece_->abandoned.load(std::memory_order_relaxed)) {
    Stop();
    return;
  }
  const std::size_t parentDepth = depth_ - 1;
  if (!levels_[parentDepth].handle.IsOpen() && !Reacquire(parentDepth)) return;
  // Where the listing tells the index, the subdirectory lies on its parent's volume.
  const Level& parent = levels_[parentDepth];
  const bool listed = listedIndex != 0 && parent.identified;
  const platform::DirectoryIdentity listedIdentity{parent.identity.volume, listedIndex};
  const std::size_t parentLength = path_.size();
  path_.append(name);
  path_.push_back(platform::kNativeSeparator);
  platform::DirectoryHandle child;
  const bool opened = platform::OpenSubdirectory(levels_[parentDepth].handle,
                                                 WideView(path_).substr(parentLength, name.size()), path_, child);
  // Nothing else is opened from a directory whose subdirectories are all entered.
  if (levels_[parentDepth].pendingDirectories == 0) Release(levels_[parentDepth]);
  if (!opened || !Enter(std::move(child), kEveryName, listed ? &listedIdentity : nullptr)) path_.resize(parentLength);
}

bool DirectoryWalk::Enter(platform::DirectoryHandle directory, WideView namePattern,
                          const platform::DirectoryIdentity* listedIdentity) {
  platform::DirectoryIdentity identity;
  bool identified = true;
  if (listedIdentity != nullptr)
    identity = *listedIdentity;
  else
    identified = platform::IdentifyDirectory(directory, identity);
  if (identified && !claims_.Claim(identity)) {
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
  if (depth_ == levels_.size()) levels_.emplace_back();
  Level& level = levels_[depth_++];
  level.height = height;
  level.foldedLeaves = foldedLeaves;
  level.listing.names.clear();
  level.listing.entries.clear();
  platform::ListDirectory(directory, path_, namePattern, level.listing);
  level.next = 0;
  level.end = level.listing.entries.size();
  level.pendingDirectories = CountSubdirectories(level.listing, 0, level.end);
  level.pathLength = path_.size();
  level.identity = identity;
  level.identified = identified;
  level.marked = true;
  level.handedOff = nullptr;
  Keep(depth_ - 1, std::move(directory));
  if (host_ != nullptr && host_->WantsPiece()) HandOff();
  Flush(false);
  if (afterDirectory_) afterDirectory_();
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
    below_ = std::move(level.handle);
    belowHeight_ = level.height;
    --openHandles_;
  }
  --depth_;
  firstOpen_ = std::min(firstOpen_, depth_);
  firstPending_ = std::min(firstPending_, depth_);
  path_.resize(depth_ > 0 ? levels_[depth_ - 1].pathLength : 0);
}

void DirectoryWalk::Keep(std::size_t depth, platform::DirectoryHandle handle) {
  levels_[depth].handle = std::move(handle);
  ++openHandles_;
  firstOpen_ = std::min(firstOpen_, depth);
  if (openHandles_ <= handleBudget_) return;
  // Over the budget: the shallowest level gives its handle up, as the one needed again last.
  while (firstOpen_ < depth_ && !levels_[firstOpen_].handle.IsOpen()) ++firstOpen_;
  if (firstOpen_ + 1 < depth_) Release(levels_[firstOpen_]);
}

void DirectoryWalk::Release(Level& level) {
  if (!level.handle.IsOpen()) return;
  level.handle.Close();
  --openHandles_;
}

bool DirectoryWalk::Reacquire(std::size_t depth) {
  // The path buffer holds this level's path: it is the deepest.
  const auto same = [this](const platform::DirectoryHandle& handle, std::size_t at) {
    platform::DirectoryIdentity identity;
    return !levels_[at].identified || (platform::IdentifyDirectory(handle, identity) && identity == levels_[at].identity);
  };
  platform::DirectoryHandle handle;
  // Up from the level left last, where no link made the route differ from the system's parents.
  const std::size_t height = levels_[depth].height;
  bool found = below_.IsOpen() && belowHeight_ > height &&
               platform::OpenAncestor(below_, belowHeight_ - height, path_, handle) && same(handle, depth);
  below_.Close();
  if (!found) {
    // Else down again, name by name, from the nearest level above that holds its handle.
    std::size_t from = depth;
    while (from > 0 && !levels_[from - 1].handle.IsOpen()) --from;
    found = from > 0 || (platform::OpenDirectory(WideView(path_).substr(0, levels_[0].pathLength), handle) &&
                         same(handle, 0));
    const platform::DirectoryHandle* above = from > 0 ? &levels_[from - 1].handle : &handle;
    std::size_t at = from > 0 ? levels_[from - 1].pathLength : levels_[0].pathLength;
    // Each separator ends a name, folded levels' included.
    while (found && at < levels_[depth].pathLength) {
      const std::size_t end = path_.find(platform::kNativeSeparator, at);
      platform::DirectoryHandle next;
      found = platform::OpenSubdirectory(*above, WideView(path_).substr(at, end - at),
                                         WideView(path_).substr(0, end + 1), next);
      handle = std::move(next);
      above = &handle;
      at = end + 1;
    }
    found = found && same(handle, depth);
  }
  if (!found) return false;
  Keep(depth, std::move(handle));
  return true;
}

void DirectoryWalk::HandOff() {
  // The shallowest level with a subdirectory left gives the biggest piece: all it has left, or
  // half of it when it is the level being walked.
  while (firstPending_ < depth_ && levels_[firstPending_].pendingDirectories == 0) ++firstPending_;
  if (firstPending_ == depth_) return;
  Level& level = levels_[firstPending_];
  const bool current = firstPending_ + 1 == depth_;
  std::size_t from = level.next;
  if (current) {
    if (level.pendingDirectories < 2) return;
    for (std::size_t kept = 0;; ++from) {
      if (IsSubdirectory(level.listing, level.listing.entries[from]) && kept++ == level.pendingDirectories / 2) break;
    }
  }
  auto piece = std::make_unique<WalkPiece>();
  piece->directoryStart = false;
  piece->path.assign(path_, 0, level.pathLength);
  for (std::size_t at = from; at < level.end; ++at) {
    platform::ListedEntry entry = level.listing.entries[at];
    const WideView name = WideView(level.listing.names).substr(entry.offset, entry.length);
    entry.offset = static_cast<std::uint32_t>(piece->listing.names.size());
    piece->listing.names.append(name);
    piece->listing.entries.push_back(entry);
  }
  piece->identity = level.identity;
  piece->identified = level.identified;
  if (!current && level.handle.IsOpen()) {
    piece->handle = std::move(level.handle);
    --openHandles_;
  }
  level.pendingDirectories -= CountSubdirectories(level.listing, from, level.end);
  level.end = from;
  piece->handedOffBefore = level.handedOff;
  level.handedOff = &host_->HandOff(std::move(piece));
}

void DirectoryWalk::Stop() {
  // Nothing of this piece is wanted, nor of what it handed off.
  for (std::size_t depth = 0; depth < depth_; ++depth) {
    for (WalkPiece* piece = levels_[depth].handedOff; piece != nullptr; piece = piece->handedOffBefore)
      piece->abandoned = true;
    Release(levels_[depth]);
  }
  depth_ = 0;
  batch_.files.clear();
  batch_.marks.clear();
  filesSinceMark_ = 0;
}

void DirectoryWalk::Mark(WalkMark mark) {
  mark.filesBefore = filesSinceMark_;
  filesSinceMark_ = 0;
  batch_.marks.push_back(std::move(mark));
}

void DirectoryWalk::Flush(bool finished) {
  if (batch_.Empty() && !finished) return;
  bool awaited = false;
  {
    const std::lock_guard lock(piece_->mutex);
    WalkOutput& output = piece_->output;
    if (output.Empty()) {
      std::swap(output, batch_);
    } else {
      std::move(batch_.files.begin(), batch_.files.end(), std::back_inserter(output.files));
      std::move(batch_.marks.begin(), batch_.marks.end(), std::back_inserter(output.marks));
    }
    piece_->finished = finished;
    awaited = piece_->awaited;
  }
  batch_.files.clear();
  batch_.marks.clear();
  if (awaited) piece_->changed.notify_all();
}

}  // namespace k7q::paths
