// SPDX-License-Identifier: MIT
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

constexpr platform::DirectoryIdentity kFree{~std::uint64_t{0}, ~std::uint64_t{0}};

}  // namespace

bool IdentitySet::Insert(const platform::DirectoryIdentity& identity) {
  // An identity equal to the free marker would look like an empty slot, so a flag records it; only
  // its first insertion answers true.
  if (identity == kFree) return !std::exchange(holdsFree_, true);
  // Must come before the lookup, since growing replaces the table. No slots become 64; 48 entries
  // fit there (192 > 192 fails), and the 49th doubles it.
  if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
  platform::DirectoryIdentity& slot = slots_[Find(identity)];
  if (slot == identity) return false;
  slot = identity;
  ++count_;
  return true;
}

bool IdentitySet::Contains(const platform::DirectoryIdentity& identity) const {
  if (identity == kFree) return holdsFree_;
  // Without slots, Find's mask would wrap to all ones and the probe would read outside the table.
  return !slots_.empty() && slots_[Find(identity)] == identity;
}

std::size_t IdentitySet::Find(const platform::DirectoryIdentity& identity) const {
  // Free slots always remain, which ends the probe for an absent identity.
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = Spread(identity) & mask;
  while (!(slots_[at] == identity) && !(slots_[at] == kFree)) at = (at + 1) & mask;
  return at;
}

void IdentitySet::Grow() {
  const std::size_t size = slots_.empty() ? 64 : 2 * slots_.size();
  const std::vector<platform::DirectoryIdentity> old = std::exchange(slots_, std::vector(size, kFree));
  // The larger mask moves entries, so each is probed anew; count_ stays unchanged.
  for (const platform::DirectoryIdentity& identity : old)
    if (!(identity == kFree)) slots_[Find(identity)] = identity;
}

}  // namespace k7q::paths
