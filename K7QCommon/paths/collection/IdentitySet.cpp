#include "paths/collection/IdentitySet.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace k7q::paths {
namespace {

// Inode numbers run in sequence: a full mix spreads them over the table.
std::size_t Spread(const platform::DirectoryIdentity& identity) {
  std::uint64_t x = identity.index ^ (identity.volume * 0x9E3779B97F4A7C15ull);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(x ^ (x >> 31));
}

}  // namespace

bool IdentitySet::Insert(const platform::DirectoryIdentity& identity) {
  if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
  const std::size_t at = Find(identity);
  if (used_[at] != 0) return false;
  slots_[at] = identity;
  used_[at] = 1;
  ++count_;
  return true;
}

bool IdentitySet::Contains(const platform::DirectoryIdentity& identity) const {
  return !slots_.empty() && used_[Find(identity)] != 0;
}

std::size_t IdentitySet::Find(const platform::DirectoryIdentity& identity) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = Spread(identity) & mask;
  while (used_[at] != 0 && !(slots_[at] == identity)) at = (at + 1) & mask;
  return at;
}

void IdentitySet::Grow() {
  const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
  std::vector<platform::DirectoryIdentity> slots = std::exchange(slots_, std::vector<platform::DirectoryIdentity>(size));
  std::vector<unsigned char> used = std::exchange(used_, std::vector<unsigned char>(size));
  for (std::size_t at = 0; at < slots.size(); ++at) {
    if (used[at] == 0) continue;
    const std::size_t to = Find(slots[at]);
    slots_[to] = slots[at];
    used_[to] = 1;
  }
}

}  // namespace k7q::paths
