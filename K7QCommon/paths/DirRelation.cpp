// SPDX-License-Identifier: MIT
// K7QDirRelation: whether a directory contains, lies inside, or stands apart from a list.
#include <K7QCommon.h>
#include "paths/DirectoryForm.h"
#include "platform/Properties.h"

LONG K7QDirRelation(const std::vector<CString>& directories, const CString& directory) {
  // Letter case is folded only where the file system folds it too.
  constexpr bool kFoldCase = k7q::platform::kFileNamesIgnoreCase;
  CString given(directory);
  k7q::paths::NormalizeDirectory(given, kFoldCase);
  for (const CString& listed : directories) {
    CString entry(listed);
    k7q::paths::NormalizeDirectory(entry, kFoldCase);
    if (k7q::paths::BeginsWith(entry, given)) return 1;
    if (k7q::paths::BeginsWith(given, entry)) return -1;
  }
  return 0;
}
