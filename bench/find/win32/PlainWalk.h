// SPDX-License-Identifier: MIT
// The Windows floor: the plain walk a program would write on the system's directory search,
// listing the same paths in the same order as the library's search.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace k7q::bench {

struct PlainWalkCost {
  double systemMilliseconds = 0;  // inside the search calls, summed over the threads
  std::size_t searches = 0;       // directories searched
};

// Appends the full path of every file below `top` whose extension (its last period on) is
// `extension`. With more than one thread, the subdirectories of `top` are dealt out to them and
// their lists joined in order. With `openEach`, each directory is also opened by its path for its
// identity first, as a search that tells directories apart by identity must.
PlainWalkCost PlainWalk(const std::wstring& top, const std::wstring& extension, std::size_t threads, bool openEach,
                        std::vector<std::wstring>& paths);

}  // namespace k7q::bench
