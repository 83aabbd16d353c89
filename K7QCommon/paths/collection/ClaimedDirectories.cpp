// SPDX-License-Identifier: MIT
#include "paths/collection/ClaimedDirectories.h"

namespace k7q::paths {

ClaimedDirectories::Shard& ClaimedDirectories::ShardOf(const platform::DirectoryIdentity& identity) {
  // Neighbouring inodes, as siblings have, fall into different shards.
  return shards_[(identity.index ^ identity.volume) % shards_.size()];
}

bool ClaimedDirectories::Claim(const platform::DirectoryIdentity& identity) {
  Shard& shard = ShardOf(identity);
  const std::lock_guard lock(shard.mutex);
  return shard.claimed.Insert(identity);
}

bool ClaimedDirectories::Claimed(const platform::DirectoryIdentity& identity) {
  Shard& shard = ShardOf(identity);
  const std::lock_guard lock(shard.mutex);
  return shard.claimed.Contains(identity);
}

}  // namespace k7q::paths
