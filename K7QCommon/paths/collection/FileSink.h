// SPDX-License-Identifier: MIT
// Where a file search puts what it finds, in the search's order: the collector interface that
// K7QFindAllFile fills its list through, and that a caller wanting each path at once (or a count
// of the directories searched, or the directories it could not read) implements.
#pragma once

#include <K7QFramework/CString.h>

#include "platform/DirectoryListing.h"

namespace k7q::paths {

class FileSink {
 public:
  virtual ~FileSink() = default;
  // A found file's full path, as soon as its place in the order is settled.
  virtual void Found(CString&& path) = 0;
  // A directory entered: once per identity within one search, in the search's order.
  virtual void Entered(const platform::DirectoryIdentity&) {}
  // A directory below a searched one that the search would have entered but could not open or
  // list: its full path (no closing separator) and the system's error. Searched directories
  // themselves are the caller's to check.
  virtual void Unreadable(const CString& /*directory*/, DWORD /*error*/) {}
};

}  // namespace k7q::paths
