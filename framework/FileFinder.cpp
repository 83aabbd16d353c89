// The enumerator's steps, the same on every target; Start and StartIn are the per-target part.
#include "framework/FileFinder.h"

#include "platform/Properties.h"

namespace k7q::framework {

bool FileFinder::StartInSubdirectory(const FileFinder& parent) {
  WideString root(parent.FilePath());
  root.push_back(platform::kNativeSeparator);
  return StartIn(std::move(root), K7Q_TEXT("*.*"));
}

void FileFinder::Add(WideView name, DWORD attributes) {
  entries_.push_back({names_.size(), name.size(), attributes});
  names_.append(name);
}

bool FileFinder::Next() {
  if (next_ >= entries_.size()) return false;
  current_ = &entries_[next_++];
  pathMade_ = false;
  return next_ < entries_.size();
}

WideView FileFinder::FileName() const {
  return current_ ? WideView(names_).substr(current_->offset, current_->length) : WideView();
}

WideView FileFinder::FilePath() const {
  if (current_ == nullptr) return {};
  if (!pathMade_) {
    path_.assign(root_);
    path_.append(FileName());
    pathMade_ = true;
  }
  return path_;
}

void FileFinder::Close() {
  root_.clear();
  names_.clear();
  entries_.clear();
  next_ = 0;
  current_ = nullptr;
  path_.clear();
  pathMade_ = false;
  identified_ = false;
}

bool FileFinder::IsDots() const {
  const WideView name = FileName();
  return !name.empty() && name.size() <= 2 && name[0] == '.' && name.back() == '.';
}

bool FileFinder::GetDirectoryIdentity(DirectoryIdentity& identity) const {
  if (identified_) identity = identity_;
  return identified_;
}

bool FileFinder::MatchesMask(DWORD mask) const { return current_ != nullptr && (current_->attributes & mask) != 0; }

}  // namespace k7q::framework
