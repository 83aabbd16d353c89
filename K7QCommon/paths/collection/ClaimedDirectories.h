// SPDX-License-Identifier: MIT
// The directories that some thread of one search has entered, by identity: the first thread
// to reach a directory claims it, so that no other route is walked as well.
#pragma once

#include <array>
#include <mutex>

#include "paths/collection/IdentitySet.h"
#include "platform/DirectoryListing.h"

namespace k7q::paths {

// Where a walk claims the directories it enters.
class DirectoryClaims {
 public:
  virtual ~DirectoryClaims() = default;
  // True when no route had claimed `identity` before; this one now has.
  virtual bool Claim(const platform::DirectoryIdentity& identity) = 0;
};

class ClaimedDirectories final : public DirectoryClaims {
 public:
  bool Claim(const platform::DirectoryIdentity& identity) override;

 private:
  // Split so that threads entering different directories seldom wait for each other.
  struct Shard {
    std::mutex mutex;
    IdentitySet claimed;
  };
  std::array<Shard, 16> shards_;
};

}  // namespace k7q::paths
