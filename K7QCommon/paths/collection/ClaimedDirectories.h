// SPDX-License-Identifier: MIT
// The directories that some thread of one search has entered, by identity: the first thread
// to reach a directory claims it, so that no other route is walked as well.
#pragma once

#include <array>
#include <mutex>

#include "paths/collection/IdentitySet.h"
#include "platform/DirectoryListing.h"

namespace k7q::paths {

class ClaimedDirectories {
 public:
  // True when no route had claimed `identity` before; this one now has.
  bool Claim(const platform::DirectoryIdentity& identity);
  bool Claimed(const platform::DirectoryIdentity& identity);

 private:
  // Split so that threads entering different directories seldom wait for each other.
  struct Shard {
    std::mutex mutex;
    IdentitySet claimed;
  };
  Shard& ShardOf(const platform::DirectoryIdentity& identity);
  std::array<Shard, 16> shards_;
};

}  // namespace k7q::paths
