// SPDX-License-Identifier: MIT
// The enumerator's steps over the platform's directory listing.
#include "framework/FileFinder.h"

namespace k7q::framework {

bool FileFinder::Start(const WCHAR* pattern) {
  Close();
  platform::SearchStart start;
  if (!platform::ResolveSearchPattern(pattern, start)) return false;
  platform::DirectoryHandle directory;
  if (!platform::OpenDirectory(start.root, directory) ||
      !platform::ListDirectory(directory, start.root, start.namePattern, listing_) || listing_.entries.empty()) {
    Close();
    return false;
  }
  root_ = std::move(start.root);
  return true;
}

// The answer is about the entry after this one: with three entries the calls return true, true,
// false, and the third is current despite the false. Stop only after handling it.
bool FileFinder::Next() {
  if (next_ >= listing_.entries.size()) return false;
  current_ = &listing_.entries[next_++];
  pathMade_ = false;
  return next_ < listing_.entries.size();
}

WideView FileFinder::FileName() const {
  // An empty view before the first step, when nothing is current yet.
  return current_ ? WideView(listing_.names).substr(current_->offset, current_->length) : WideView();
}

WideView FileFinder::FilePath() const {
  if (current_ == nullptr) return {};
  // Built at most once per step; Next() clears the flag so that a stale path is never returned.
  if (!pathMade_) {
    path_.assign(root_);
    path_.append(FileName());
    pathMade_ = true;
  }
  return path_;
}

void FileFinder::Close() {
  root_.clear();
  listing_.names.clear();
  listing_.entries.clear();
  next_ = 0;
  current_ = nullptr;
  path_.clear();
  pathMade_ = false;
}

bool FileFinder::IsDots() const {
  const WideView name = FileName();
  // With at most two characters, a dot first and last leaves just "." and "..", so ".a" fails.
  return !name.empty() && name.size() <= 2 && name[0] == '.' && name.back() == '.';
}

// One shared bit is enough: mask 0x30 accepts attributes 0x10 or 0x20.
bool FileFinder::MatchesMask(DWORD mask) const { return current_ != nullptr && (current_->attributes & mask) != 0; }

}  // namespace k7q::framework
