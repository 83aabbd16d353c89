// The benchmark's tree: the same directories and files on every run and machine.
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

}  // namespace k7q::bench
