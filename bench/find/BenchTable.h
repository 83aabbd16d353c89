// SPDX-License-Identifier: MIT
// What the file-search benchmarks of both targets share: a contender's timed runs, rounds that
// interleave the contenders, and the rows of their one table.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace k7q::bench {

struct Result {
  explicit Result(std::string label) : name(std::move(label)) {}
  std::string name;
  std::vector<double> milliseconds;
  std::size_t found = 0;
  std::size_t listBytes = 0;  // heap the finished list holds
  std::size_t peakBytes = 0;  // the most any run held at once, the list included
  long childPeakKilobytes = 0;

  double Median() const;
};

// Every contender once per round, each round starting with another, one untimed round first
// unless `warmUp` is false.
void RunRounds(int runs, const std::vector<std::function<void()>>& contenders, const std::vector<Result*>& results,
               bool warmUp = true);

// The table: a heading over its columns, then one row per contender, `last` its last column.
void PrintHeading(const char* ratioTitle, const char* lastTitle);
void PrintRow(const std::string& label, double milliseconds, double ratio, const std::string& found, const std::string& last);

}  // namespace k7q::bench
