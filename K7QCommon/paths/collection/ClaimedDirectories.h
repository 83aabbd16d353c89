// The directories that some thread of one search has entered, by identity: the first thread
// to reach a directory claims it, so that no other route is walked as well.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <unordered_set>

#include "platform/DirectoryListing.h"

namespace k7q {

struct IdentityHash {
  std::size_t operator()(const platform::DirectoryIdentity& identity) const {
    return static_cast<std::size_t>((identity.index * 0x9E3779B97F4A7C15ull) ^ identity.volume);
  }
};
using IdentitySet = std::unordered_set<platform::DirectoryIdentity, IdentityHash>;

class ClaimedDirectories {
 public:
  // True when no route had claimed `identity` before; this one now has.
  bool Claim(const platform::DirectoryIdentity& identity);

 private:
  // Split so that threads entering different directories seldom wait for each other.
  struct Shard {
    std::mutex mutex;
    IdentitySet claimed;
  };
  std::array<Shard, 32> shards_;
};

}  // namespace k7q
