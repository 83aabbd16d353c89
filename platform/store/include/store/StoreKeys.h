// SPDX-License-Identifier: MIT
// What the store's keys and values are called by: a key's row id, a name with the form it
// compares by, and the names a key path holds.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstdint>

namespace k7q::platform::registry {

using KeyId = std::int64_t;
inline constexpr KeyId kRootKey = 0;  // HKEY_LOCAL_MACHINE itself; never a row

// A key or value name with its case-folded forms: a store compares names by the one of its fold
// version.
struct Name {
  WideView spelling;
  WideString folded;  // FoldName
  // Whether stores of either fold version find the name alike; nearly every name does, and is spared
  // its second form.
  bool foldsAgree;
  WideString legacyFoldedApart;  // LegacyFoldName, where the folds disagree

  bool FoldsAgree() const { return foldsAgree; }
  WideView LegacyFolded() const { return foldsAgree ? WideView(folded) : WideView(legacyFoldedApart); }
};

// Calls `each` with every name of the key path `path`, which backslashes part; empty ones (of a
// doubled or trailing separator) name nothing. Stops at the first call that answers false.
template <typename Each>
bool ForEachKeyName(WideView path, Each&& each) {
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(u'\\', start);
    if (end == WideView::npos) end = path.size();
    if (end > start && !each(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace k7q::platform::registry
