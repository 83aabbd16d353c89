// SPDX-License-Identifier: MIT
// The Windows benchmark's trees, made through the system's own calls so that Wine shows them as
// it shows any user's files: the same directories and files on every run.
#pragma once

#include <cstddef>
#include <string>

namespace k7q::bench {

struct WindowsTree {
  std::wstring top;  // ends without a separator
  std::size_t directories = 0;
  std::size_t files = 0;
  std::size_t wavFiles = 0;
};

// 20 top directories of 10 sets of 9 clips (2,020 directories), 15 files in each, two in three
// of them ".wav" (30,300 files); made once below `root` ("grid").
WindowsTree EnsureGrid(const std::wstring& root);

// 3 folders of 10,000 files below one top; made once below `root` ("flat-3x10000").
WindowsTree EnsureFlat(const std::wstring& root);

}  // namespace k7q::bench
