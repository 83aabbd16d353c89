// SPDX-License-Identifier: MIT
// The settings benchmark's parts: a timing loop, and what each target adds to it.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace k7q::bench {

struct Measurement {
  std::string operation;
  double callsPerSecond;
};

// Repeats `call` for about `seconds` and answers the calls per second.
inline double CallsPerSecond(const std::function<void()>& call, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto until = start + std::chrono::duration<double>(seconds);
  long long calls = 0;
  for (long long batch = 1;; batch = batch < 1024 ? batch * 2 : batch) {
    for (long long i = 0; i < batch; ++i) call();
    calls += batch;
    if (Clock::now() >= until) break;
  }
  return static_cast<double>(calls) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Points the library at a store of the benchmark's own (on Linux; Windows has its registry).
void UseBenchmarkStore();

// The target's floor for the same operations on the same store, measured after the library's
// calls; empty where there is none of ours to compare with.
std::vector<Measurement> MeasureFloor(double seconds);

// The read a cached read is held to on this target, made on the benchmark's store and kept alive
// by the call itself; `name` gets what it is. Empty where there is none.
std::function<void()> AnchorRead(std::string* name);

}  // namespace k7q::bench
