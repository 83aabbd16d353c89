// SPDX-License-Identifier: MIT
// The floor: the least a walk can do to list the same paths, on the raw directory-reading
// system call with the entry type it reports.
#pragma once

#include <string>
#include <vector>

namespace k7q::bench {

// Appends the UTF-16 path of every regular file below `root` whose name ends in `extension`
// (its last period on), as the library's search would list them.
void FloorWalk(const std::string& root, const std::u16string& extension, std::vector<std::u16string>& paths);

}  // namespace k7q::bench
