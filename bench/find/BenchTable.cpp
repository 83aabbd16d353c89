// SPDX-License-Identifier: MIT
#include "find/BenchTable.h"

#include <algorithm>
#include <cstdio>

namespace k7q::bench {

// Times the benchmark's contenders in rotating rounds and prints their table. The median sorts a
// copy, so the runs keep their order; an even count takes the upper middle, the third of four, and
// no runs give 0.
double Result::Median() const {
  std::vector<double> sorted = milliseconds;
  std::sort(sorted.begin(), sorted.end());
  return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

void RunRounds(int runs, const std::vector<std::function<void()>>& contenders, const std::vector<Result*>& results,
               bool warmUp) {
  // Counting from -1 makes the start offset round + 1: with three contenders, round 0 runs 1, 2,
  // 0.
  for (int round = warmUp ? -1 : 0; round < runs; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k)
      contenders[(static_cast<std::size_t>(round + 1) + k) % contenders.size()]();
    if (round < 0)
      for (Result* result : results) result->milliseconds.clear();
  }
}

void PrintHeading(const char* ratioTitle, const char* lastTitle) {
  std::printf("%-44s %10s %9s %8s  %s\n", "", "median ms", ratioTitle, "found", lastTitle);
}

void PrintRow(const std::string& label, double milliseconds, double ratio, const std::string& found, const std::string& last) {
  std::printf("%-44s %10.1f %9.2f %8s  %s\n", label.c_str(), milliseconds, ratio, found.c_str(), last.c_str());
}

}  // namespace k7q::bench
