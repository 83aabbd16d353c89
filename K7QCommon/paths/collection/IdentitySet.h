// A set of directory identities in one flat table: a search adds one per directory, and a
// table without an allocation per entry keeps that cost out of the walk.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/DirectoryListing.h"

namespace k7q::paths {

class IdentitySet {
 public:
  // True when `identity` was not in the set before.
  bool Insert(const platform::DirectoryIdentity& identity);
  bool Contains(const platform::DirectoryIdentity& identity) const;

 private:
  // The slot that holds `identity`, or the free one where it would go.
  std::size_t Find(const platform::DirectoryIdentity& identity) const;
  void Grow();

  std::vector<platform::DirectoryIdentity> slots_;  // a power of two in size, at most 3/4 used
  std::vector<unsigned char> used_;
  std::size_t count_ = 0;
};

}  // namespace k7q::paths
