// SPDX-License-Identifier: MIT
// Read and write calls per second through the four settings functions, beside the target's floor,
// and reads on 1, 4, 8 and all the machine's threads at once.
// Usage: settings_bench [SECONDS per operation, default 1]
#include <K7QCommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <functional>
#include <thread>
#include <utility>

#include "settings/SettingsBench.h"

int main(int argc, char** argv) {
  using namespace k7q::bench;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  UseBenchmarkStore();
  const WCHAR* const level1 = K7Q_TEXT("Bench");
  const WCHAR* const level2 = K7Q_TEXT("Settings");
  if (K7QSetRegString(K7Q_TEXT("Text"), K7Q_TEXT("a setting of ordinary length"), level1, level2, nullptr) != 1 ||
      K7QSetRegDWORD(K7Q_TEXT("Number"), 42, level1, level2, nullptr) != 1) {
    std::fprintf(stderr, "settings_bench: cannot write the store\n");
    return 1;
  }

  const WCHAR* const kTexts[] = {K7Q_TEXT("a setting of ordinary length"), K7Q_TEXT("another setting, as long")};
  CString text;
  DWORD number = 0;
  DWORD counter = 0;
  std::vector<Measurement> rows = {
      {"K7QGetRegString", CallsPerSecond([&] { K7QGetRegString(K7Q_TEXT("Text"), text, level1, level2, nullptr); }, seconds)},
      {"K7QGetRegDWORD", CallsPerSecond([&] { K7QGetRegDWORD(K7Q_TEXT("Number"), number, level1, level2, nullptr); }, seconds)},
      // Every write changes the value: a store may skip a write that leaves its bytes as they were.
      {"K7QSetRegString",
       CallsPerSecond([&] { K7QSetRegString(K7Q_TEXT("Text"), kTexts[++counter % 2], level1, level2, nullptr); }, seconds)},
      {"K7QSetRegDWORD", CallsPerSecond([&] { K7QSetRegDWORD(K7Q_TEXT("Number"), ++counter, level1, level2, nullptr); }, seconds)},
  };
  for (Measurement& floor : MeasureFloor(seconds)) rows.push_back(floor);
  // Each thread reads with its own output, as separate callers would.
  const auto read = [&] {
    DWORD own = 0;
    K7QGetRegDWORD(K7Q_TEXT("Number"), own, level1, level2, nullptr);
  };
  // What the machine itself gives: a loop of arithmetic alone on as many threads, which shows how
  // many of the cores are free while the benchmark runs.
  const auto arithmetic = [] {
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < 256; ++i) sum = sum + i;
  };
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  for (const auto& [name, call] : {std::pair<const char*, std::function<void()>>{"K7QGetRegDWORD", read},
                                   {"arithmetic alone", arithmetic}}) {
    const double oneThread = CallsPerSecondOnThreads(call, 1, seconds);
    for (const unsigned threads : {1u, 4u, 8u, all}) {
      const double rate = threads == 1 ? oneThread : CallsPerSecondOnThreads(call, threads, seconds);
      char label[64];
      std::snprintf(label, sizeof label, "%s, %u threads (%.1fx)", name, threads, rate / oneThread);
      rows.push_back({label, rate});
    }
  }

  std::printf("%-60s %14s %12s\n", "operation", "calls/s", "us/call");
  for (const Measurement& row : rows)
    std::printf("%-60s %14.0f %12.3f\n", row.operation.c_str(), row.callsPerSecond, 1e6 / row.callsPerSecond);
  return 0;
}
