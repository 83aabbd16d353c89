// SPDX-License-Identifier: MIT
// The directory enumerator: started on a pattern ("c:\media\*.*"), it steps through the
// matching entries in the order the file system gives them. It reads the directory whole and
// closes it before the first step, so a search that keeps one finder per level of a deep tree
// holds no system handle per level.
#pragma once

#include <K7QFramework/CString.h>
#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include "platform/DirectoryListing.h"

namespace k7q::framework {

using platform::kArchiveAttribute;
using platform::kDirectoryAttribute;

class FileFinder {
 public:
  FileFinder() = default;

  // Reads the entries that match `pattern`; false when none does or the directory cannot be
  // read, with the thread's last error left as the failed call set it.
  bool Start(const WCHAR* pattern);
  // Steps to the next entry; answers whether a further one follows it.
  bool Next();
  void Close();

  bool IsDots() const;
  bool MatchesMask(DWORD mask) const;
  // The searched directory as a full path, followed by the entry's name, in native form.
  CString GetFilePath() const { return CString(FilePath()); }
  // The same without a copy; valid until the next step. Made on demand, since a search needs
  // the paths of few entries.
  WideView FilePath() const;
  WideView FileName() const;
  // The length of the full path's directory part, which ends with a separator.
  std::size_t DirectoryLength() const { return root_.size(); }

 private:
  WideString root_;
  platform::DirectoryListing listing_;
  std::size_t next_ = 0;
  const platform::ListedEntry* current_ = nullptr;
  mutable WideString path_;  // root_ followed by the current name, once asked for
  mutable bool pathMade_ = false;
};

}  // namespace k7q::framework
