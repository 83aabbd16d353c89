// SPDX-License-Identifier: MIT
// The benchmark's trees: the same directories and files on every run and machine.
#pragma once

#include <cstddef>
#include <string>

namespace k7q::bench {

struct TreeShape {
  std::size_t directories;
  std::size_t files;
  std::size_t wavFiles;
};

// 20 top directories of 20 sets of 49 clips (20,020 directories), 15 files in each, two in
// three of them ".wav" (300,300 files). Made once below `root`; later runs reuse it.
TreeShape EnsureTree(const std::string& root);

// The same 20,020 directories with 100 files in each (2,002,000 files), made once below `root`
// ("huge", which takes minutes), its top in `top`.
TreeShape EnsureHugeTree(const std::string& root, std::string& top);

// `folders` folders of `files` files each below one top, two in three of them ".wav"; made once
// below `root` ("flat-FOLDERSxFILES"), its top in `top`.
TreeShape EnsureFlatTree(const std::string& root, std::size_t folders, std::size_t files, std::string& top);

// The shapes together, with names in several scripts: 4 chains of 200 levels with 5 files on
// each, 2 wide subtrees of 50 x 20 directories with 10 files in each, and 13 folders of 2,000 to
// 8,000 files; made once below `root` ("mixed"), its top in `top`.
TreeShape EnsureMixedTree(const std::string& root, std::string& top);

// A chain of `levels` nested directories named "d" with one ".wav" file at the bottom, made once
// below `root` ("chain-LEVELS"); answers the chain's top.
std::string EnsureChain(const std::string& root, std::size_t levels);

// 100 files, 70 of them ".wav", in 10 directories below `root` ("small"); answers its top.
std::string EnsureSmallTree(const std::string& root);

}  // namespace k7q::bench
