// SPDX-License-Identifier: MIT
#include <windows.h>

#include "platform/FirstMatch.h"

namespace k7q::platform {

// Asks the system's search for a first entry that fits path, wildcards included, and ends the
// search at once.
bool AnyEntryMatches(const WCHAR* path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace k7q::platform
