// SPDX-License-Identifier: MIT
#include "paths/PruneNestedDirectories.h"

#include "paths/DirectoryForm.h"

namespace k7q::paths {

// Weighs each entry against the later ones only, since the survivors before it have already been
// tested against it.
void PruneNestedDirectories(std::vector<CString>& directories) {
  std::size_t i = 0;
  while (i < directories.size()) {
    bool nested = false;
    std::size_t j = i + 1;
    while (j < directories.size()) {
      // Tested first, so that of two equal entries the earlier one goes.
      if (BeginsWith(directories[i], directories[j])) {
        nested = true;
        break;
      }
      if (BeginsWith(directories[j], directories[i])) {
        directories.erase(directories.begin() + static_cast<std::ptrdiff_t>(j));  // test what moves up
      } else {
        ++j;
      }
    }
    if (nested) {
      // The next entry moves into slot i, so i stays.
      directories.erase(directories.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

}  // namespace k7q::paths
