// The enumerator's steps, the same on every target; Start is the per-target part.
#include "framework/FileFinder.h"

namespace k7q::framework {

void FileFinder::Add(WideView name, DWORD attributes) {
  entries_.push_back({names_.size(), name.size(), attributes});
  names_.append(name);
}

bool FileFinder::Next() {
  if (next_ >= entries_.size()) return false;
  current_ = &entries_[next_++];
  path_.resize(root_.size());
  path_.append(WideView(names_).substr(current_->offset, current_->length));
  return next_ < entries_.size();
}

void FileFinder::Close() {
  root_.clear();
  names_.clear();
  entries_.clear();
  next_ = 0;
  current_ = nullptr;
  path_.clear();
  identified_ = false;
}

bool FileFinder::IsDots() const {
  if (current_ == nullptr) return false;
  const WideView name = WideView(names_).substr(current_->offset, current_->length);
  return name == K7Q_TEXT(".") || name == K7Q_TEXT("..");
}

bool FileFinder::GetDirectoryIdentity(DirectoryIdentity& identity) const {
  if (identified_) identity = identity_;
  return identified_;
}

bool FileFinder::MatchesMask(DWORD mask) const { return current_ != nullptr && (current_->attributes & mask) != 0; }

}  // namespace k7q::framework
