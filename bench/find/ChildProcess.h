// SPDX-License-Identifier: MIT
// Runs another program to completion, its output thrown away, and reports what it cost.
#pragma once

#include <string>
#include <vector>

namespace k7q::bench {

struct ChildCost {
  double milliseconds = 0;  // wall time
  long peakKilobytes = 0;   // the child's largest resident set
  bool ran = false;
};

ChildCost RunChild(const std::vector<std::string>& command);

}  // namespace k7q::bench
