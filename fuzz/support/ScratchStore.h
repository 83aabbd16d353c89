// A store file of the fuzz run's own for each input, on a memory file system where there is one,
// with the files of the input before removed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace k7q::fuzz {

class ScratchStore {
 public:
  ScratchStore() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    folder_ = base / ("k7q-fuzz-store-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  ~ScratchStore() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A new file name each time, so that the library opens the store anew.
  std::filesystem::path Next() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(current_.string() + suffix);
    current_ = folder_ / ("registry" + std::to_string(++count_) + ".db");
    setenv("K7QCOMMON_REGISTRY", current_.c_str(), 1);
    return current_;
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path current_;
  unsigned long count_ = 0;
};

}  // namespace k7q::fuzz
