// The directory enumerator: started on a pattern ("c:\media\*.*"), it steps through the
// matching entries in the order the file system gives them. It reads the directory whole and
// closes it before the first step, so a search that keeps one finder per level of a deep tree
// holds no system handle per level.
#pragma once

#include <K7QFramework/CString.h>
#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstdint>
#include <vector>

namespace k7q::framework {

inline constexpr DWORD kDirectoryAttribute = 0x10;
inline constexpr DWORD kArchiveAttribute = 0x20;

// Which directory a finder searched, the same through every link that leads to it.
struct DirectoryIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const DirectoryIdentity&, const DirectoryIdentity&) = default;
};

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
  struct Entry {
    std::size_t offset;
    std::size_t length;
    DWORD attributes;
  };

  // Per target: reads the entries of `root` (a full path ending in a separator) that match
  // `pattern`; the start of both ways in.
  bool StartIn(WideString root, WideView pattern);
  void Add(WideView name, DWORD attributes);

  WideString root_;
  WideString names_;  // every name back to back: one allocation per directory, not per entry
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  const Entry* current_ = nullptr;
  mutable WideString path_;  // root_ followed by the current name, once asked for
  mutable bool pathMade_ = false;
  DirectoryIdentity identity_;
  bool identified_ = false;
};

}  // namespace k7q::framework
