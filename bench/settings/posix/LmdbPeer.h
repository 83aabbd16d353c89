// SPDX-License-Identifier: MIT
// The anchor a cached read is held to, measured in the same run: one LMDB read transaction and a
// get of a small value, in a database of its own that holds as many entries as the store holds
// rows (keys and values). The count matters: with one to four entries a get cost the development
// machine three to five times what it costs with five or more, as the benchmarks' stores hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

struct MDB_env;

namespace k7q::bench {

class LmdbPeer {
 public:
  // Makes the database in `folder` (which must exist) with one value of 4 bytes for each row of
  // the settings store at `store`.
  LmdbPeer(const std::filesystem::path& folder, const std::filesystem::path& store);
  LmdbPeer(const LmdbPeer&) = delete;
  LmdbPeer& operator=(const LmdbPeer&) = delete;
  ~LmdbPeer();

  bool Ready() const { return env_ != nullptr; }
  std::size_t Entries() const { return entries_; }
  // One read: a read transaction begun, one value got, the transaction ended. Safe on any thread.
  std::function<void()> Read() const;

 private:
  MDB_env* env_ = nullptr;
  unsigned dbi_ = 0;
  std::size_t entries_ = 0;
};

}  // namespace k7q::bench
