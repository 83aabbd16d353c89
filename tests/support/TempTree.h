// SPDX-License-Identifier: MIT
// A directory tree of a test's own below the temporary folder (or `base`), removed when the test ends.
#pragma once

#include <K7QCommon.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "support/WideText.h"

namespace fs = std::filesystem;

// A path in the platform's native form, as the library hands paths back.
inline CString NativeText(fs::path path) {
  const std::u8string utf8 = path.make_preferred().u8string();
  return Wide(std::string(utf8.begin(), utf8.end()));
}

// Every byte of a file; empty when it cannot be read.
inline std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempTree {
 public:
  explicit TempTree(const fs::path& base = fs::temp_directory_path()) {
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    root_ = base / ("k7q-test-" + std::to_string(random()));
    fs::create_directories(root_);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& root() const { return root_; }
  fs::path At(const std::string& relative) const { return (root_ / fs::path(relative)).make_preferred(); }
  // The native path text of `relative` ("" for the root itself, without a closing separator).
  CString Text(const std::string& relative = "") const { return NativeText(relative.empty() ? root_ : At(relative)); }

  void Dir(const std::string& relative) const { fs::create_directories(At(relative)); }
  void File(const std::string& relative) const {
    const fs::path path = At(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "k7q";
  }

 private:
  fs::path root_;
};
