// SPDX-License-Identifier: MIT
#include "paths/collection/ClaimedDirectories.h"

namespace k7q::paths {

bool ClaimedDirectories::Claim(const platform::DirectoryIdentity& identity) {
  // Neighbouring inodes, as siblings have, fall into different shards.
  Shard& shard = shards_[(identity.index ^ identity.volume) % shards_.size()];
  const std::lock_guard lock(shard.mutex);
  return shard.claimed.Insert(identity);
}

}  // namespace k7q::paths
