// SPDX-License-Identifier: MIT
// The anchor a cached read is held to, measured in the same run: one LMDB read transaction and a
// get of a small value, in a database of its own that holds as many entries as the store.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

struct MDB_env;

namespace k7q::bench {

class LmdbPeer {
 public:
  // Makes the database in `folder` (which must exist) with `entries` values of 4 bytes.
  LmdbPeer(const std::filesystem::path& folder, std::size_t entries);
  LmdbPeer(const LmdbPeer&) = delete;
  LmdbPeer& operator=(const LmdbPeer&) = delete;
  ~LmdbPeer();

  bool Ready() const { return env_ != nullptr; }
  // One read: a read transaction begun, one value got, the transaction ended. Safe on any thread.
  std::function<void()> Read() const;

 private:
  MDB_env* env_ = nullptr;
  unsigned dbi_ = 0;
  std::size_t entries_ = 0;
};

}  // namespace k7q::bench
