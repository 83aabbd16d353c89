#include "paths/collection/ClaimedDirectories.h"

namespace k7q {

bool ClaimedDirectories::Claim(const platform::DirectoryIdentity& identity) {
  const std::size_t hash = IdentityHash{}(identity);
  Shard& shard = shards_[(hash >> 7) % shards_.size()];
  const std::lock_guard lock(shard.mutex);
  return shard.claimed.insert(identity).second;
}

}  // namespace k7q
