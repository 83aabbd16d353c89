// SPDX-License-Identifier: MIT
// What the file search must give, worked out the plain way: one thread, recursion, the
// enumerator's order, and a record of the directories entered. The search's own tests compare
// against it on trees of any shape.
#pragma once

#include <K7QCommon.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "framework/FileFinder.h"
#include "paths/PathComponents.h"
#include "paths/collection/FileSink.h"
#include "platform/DirectoryListing.h"
#include "platform/Properties.h"

using IdentityKey = std::pair<std::uint64_t, std::uint64_t>;

// A search's result as it comes: the paths, every directory entered and every one that could not
// be read, in order.
struct SearchRecord final : k7q::paths::FileSink {
  std::vector<CString> files;
  std::vector<IdentityKey> entered;
  std::vector<std::pair<CString, DWORD>> unreadable;
  void Found(CString&& path) override { files.push_back(std::move(path)); }
  void Entered(const k7q::platform::DirectoryIdentity& identity) override {
    entered.emplace_back(identity.volume, identity.index);
  }
  void Unreadable(const CString& directory, DWORD error) override { unreadable.emplace_back(directory, error); }
};

// Depth-first from `directory` (a full path ending in a separator), each directory entered once
// by the first route that reaches it.
inline void ReferenceSearch(const CString& directory, const CString& extension, SearchRecord& record,
                            std::set<IdentityKey>& seen) {
  k7q::platform::DirectoryHandle handle;
  k7q::platform::DirectoryIdentity identity;
  const k7q::WideString path(directory.View());
  if (!k7q::platform::OpenDirectory(path, handle) || !k7q::platform::IdentifyDirectory(handle, identity)) return;
  handle.Close();
  if (!seen.emplace(identity.volume, identity.index).second) return;
  record.entered.emplace_back(identity.volume, identity.index);
  k7q::framework::FileFinder finder;
  bool more = finder.Start(directory + K7Q_TEXT("*.*"));
  while (more) {
    more = finder.Next();
    if (finder.IsDots()) continue;
    if (finder.MatchesMask(k7q::framework::kDirectoryAttribute)) {
      CString subdirectory = finder.GetFilePath();
      subdirectory += k7q::platform::kNativeSeparator;
      ReferenceSearch(subdirectory, extension, record, seen);
    } else if (finder.MatchesMask(k7q::framework::kArchiveAttribute) &&
               k7q::paths::SplitPathComponents(finder.FilePath()).extension == extension.View()) {
      record.files.push_back(finder.GetFilePath());
    }
  }
}
