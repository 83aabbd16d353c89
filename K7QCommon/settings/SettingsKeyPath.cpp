// SPDX-License-Identifier: MIT
#include "settings/SettingsKeyPath.h"

namespace k7q::settings {

// Appends the parts in the order the shared template yields them, so SettingsKeyPathText spells
// the same path.
CString BuildSettingsKeyPath(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3) {
  CString path;
  ForEachSettingsKeyPathPart(level1, level2, level3, [&](WideView part) { path += CString(part); });
  return path;
}

}  // namespace k7q::settings
