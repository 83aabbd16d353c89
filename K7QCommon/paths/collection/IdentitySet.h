// SPDX-License-Identifier: MIT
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

  // A power of two in size, at most 3/4 used; a free slot holds the identity no directory has
  // (all bits set), which is kept apart should one have it after all.
  std::vector<platform::DirectoryIdentity> slots_;
  std::size_t count_ = 0;
  bool holdsFree_ = false;
};

}  // namespace k7q::paths
