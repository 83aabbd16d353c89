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
using platform::DirectoryIdentity;

class FileFinder {
 public:
  FileFinder() = default;

  // Reads the entries that match `pattern`; false when none does or the directory cannot be
  // read, with the thread's last error left as the failed call set it.
  bool Start(const WCHAR* pattern);
  // Starts on every entry of the directory that `parent`'s current entry is: the same as
  // starting on that entry's path followed by a separator and "*.*", without resolving the
  // path again, since it is full already.
  bool StartInSubdirectory(const FileFinder& parent);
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

  // The identity of the searched directory; false before a successful start or where the
  // system gives none.
  bool GetDirectoryIdentity(DirectoryIdentity& identity) const;

 private:
  // Reads the entries of `root` (a full path ending in a separator) that match `pattern`; the
  // start of both ways in.
  bool StartIn(WideString root, WideView pattern);

  WideString root_;
  platform::DirectoryListing listing_;
  std::size_t next_ = 0;
  const platform::ListedEntry* current_ = nullptr;
  mutable WideString path_;  // root_ followed by the current name, once asked for
  mutable bool pathMade_ = false;
};

}  // namespace k7q::framework
