// SPDX-License-Identifier: MIT
// What the store's keys and values are called by: a key's row id, and a name with the form it
// compares by.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstdint>

namespace k7q::platform::registry {

using KeyId = std::int64_t;
inline constexpr KeyId kRootKey = 0;  // HKEY_LOCAL_MACHINE itself; never a row

// A key or value name with its case-folded forms: a store compares names by the one of its age.
struct Name {
  WideView spelling;
  WideString folded;  // FoldName
  // Whether stores of either age find the name alike; nearly every name does, and is spared
  // its second form.
  bool foldsAgree;
  WideString firstFoldedApart;  // FirstFoldName, where the folds disagree

  bool FoldsAgree() const { return foldsAgree; }
  WideView FirstFolded() const { return foldsAgree ? WideView(folded) : WideView(firstFoldedApart); }
};

}  // namespace k7q::platform::registry
