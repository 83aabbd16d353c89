#include "paths/collection/IdentitySet.h"

#include <cstdint>
#include <utility>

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
  if (2 * (count_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[Find(identity)];
  if (slot.used) return false;
  slot = {identity, true};
  ++count_;
  return true;
}

bool IdentitySet::Contains(const platform::DirectoryIdentity& identity) const {
  return !slots_.empty() && slots_[Find(identity)].used;
}

std::size_t IdentitySet::Find(const platform::DirectoryIdentity& identity) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = Spread(identity) & mask;
  while (slots_[at].used && !(slots_[at].identity == identity)) at = (at + 1) & mask;
  return at;
}

void IdentitySet::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 64 : 2 * slots_.size()));
  for (const Slot& slot : old)
    if (slot.used) slots_[Find(slot.identity)] = slot;
}

}  // namespace k7q::paths
