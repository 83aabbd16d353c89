// SPDX-License-Identifier: MIT
#include "paths/collection/SearchHandles.h"

#include <chrono>
#include <thread>

namespace k7q::paths {

bool SearchHandles::AwaitRelease(std::size_t& attempts) const {
  // Other threads close a handle whenever they leave a directory: a short wait sees one go.
  constexpr std::size_t kAttempts = 20000;  // about two seconds
  if (held_.load(std::memory_order_relaxed) == 0 || ++attempts > kAttempts) return false;
  std::this_thread::sleep_for(std::chrono::microseconds(100));
  return true;
}

}  // namespace k7q::paths
