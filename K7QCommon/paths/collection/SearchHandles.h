// SPDX-License-Identifier: MIT
// The directory handles that one search keeps open, counted over all its threads. A thread that
// the system refuses a handle closes its own and waits here for another thread to close one, so
// that a search short of descriptors goes on with fewer handles instead of passing over what it
// could not open.
#pragma once

#include <atomic>
#include <cstddef>

namespace k7q::paths {

class SearchHandles {
 public:
  void Kept() { held_.fetch_add(1, std::memory_order_relaxed); }
  void Closed() { held_.fetch_sub(1, std::memory_order_relaxed); }

  // For a thread that keeps no handle of the search any more and was refused one: waits a
  // moment for another thread to close one. False when no other thread keeps one, or when
  // `attempts` waits have gone by without one coming free: then the system has none to give.
  bool AwaitRelease(std::size_t& attempts) const;

 private:
  std::atomic<std::size_t> held_{0};
};

}  // namespace k7q::paths
