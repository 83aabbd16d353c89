// SPDX-License-Identifier: MIT
// Read and write calls per second through the four settings functions, beside the target's floor;
// then a cached read against its anchors, measured alternately in short slices round after round,
// so that the machine's swings hit both alike: its cost against the target's anchor read, and its
// scaling to all the machine's threads against that of a loop of arithmetic alone.
// Usage: settings_bench [SECONDS per operation, default 1] [ROUNDS of the comparison, default 25]
//        settings_bench --reads N: N reads of one number and nothing else, to count their
//        instructions (callgrind --toggle-collect=K7QGetRegDWORD*; the difference of two counts)
#include <K7QCommon.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/SettingsBench.h"

namespace {

using namespace k7q::bench;

// Short enough that the machine's speed holds within one, long enough that a slice's start and
// clock reads do not count; a round takes several of each in turn.
constexpr double kSliceSeconds = 0.01;
constexpr int kSlicesARound = 4;

// Threads that live for the whole comparison, so that no slice pays for starting them or finds
// them placed anew: each slice runs one call on the first `threads` of them at once.
class Crew {
 public:
  explicit Crew(unsigned size)
      : start_(static_cast<std::ptrdiff_t>(size) + 1), end_(static_cast<std::ptrdiff_t>(size) + 1), rates_(size) {
    for (unsigned i = 0; i < size; ++i)
      members_.emplace_back([this, i] {
        for (;;) {
          start_.arrive_and_wait();
          if (done_) return;
          rates_[i] = i < threads_ ? CallsPerSecond(*call_, kSliceSeconds) : 0;
          end_.arrive_and_wait();
        }
      });
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;
  ~Crew() {
    done_ = true;
    start_.arrive_and_wait();
    for (std::thread& member : members_) member.join();
  }

  // All the slice's calls per second.
  double Slice(const std::function<void()>& call, unsigned threads) {
    call_ = &call;
    threads_ = threads;
    start_.arrive_and_wait();
    end_.arrive_and_wait();
    double total = 0;
    for (const double rate : rates_) total += rate;
    return total;
  }

 private:
  std::barrier<> start_, end_;
  const std::function<void()>* call_ = nullptr;
  unsigned threads_ = 0;
  bool done_ = false;
  std::vector<double> rates_;
  std::vector<std::thread> members_;
};

// One round of the comparison, in calls per second.
struct Round {
  double ours = 0, anchor = 0;        // one thread
  double oursAll = 0, anchorAll = 0;  // all the machine's threads
  double arithmetic = 0, arithmeticAll = 0;

  double CostAgainstAnchor() const { return anchor / ours; }
  double OurScaling() const { return oursAll / ours; }
  double ScalingAgainstArithmetic() const { return OurScaling() / (arithmeticAll / arithmetic); }
};

struct Spread {
  double lowest, lowerQuartile, median, upperQuartile, highest;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double fraction) {
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
  };
  return {values.front(), at(0.25), at(0.5), at(0.75), values.back()};
}

void PrintSpread(const char* what, const std::vector<double>& values) {
  const Spread spread = SpreadOf(values);
  std::printf("%-44s median %6.2fx  quartiles %5.2fx-%5.2fx  range %5.2fx-%5.2fx\n", what, spread.median,
              spread.lowerQuartile, spread.upperQuartile, spread.lowest, spread.highest);
}

}  // namespace

int main(int argc, char** argv) {
  const bool onlyReads = argc > 2 && std::string(argv[1]) == "--reads";
  const double seconds = argc > 1 && !onlyReads ? std::atof(argv[1]) : 1.0;
  const int rounds = argc > 2 && !onlyReads ? std::max(1, std::atoi(argv[2])) : 25;
  UseBenchmarkStore();
  const WCHAR* const level1 = K7Q_TEXT("Bench");
  const WCHAR* const level2 = K7Q_TEXT("Settings");
  if (K7QSetRegString(K7Q_TEXT("Text"), K7Q_TEXT("a setting of ordinary length"), level1, level2, nullptr) != 1 ||
      K7QSetRegDWORD(K7Q_TEXT("Number"), 42, level1, level2, nullptr) != 1) {
    std::fprintf(stderr, "settings_bench: cannot write the store\n");
    return 1;
  }
  if (onlyReads) {
    DWORD number = 0;
    for (long long i = std::atoll(argv[2]); i > 0; --i) K7QGetRegDWORD(K7Q_TEXT("Number"), number, level1, level2, nullptr);
    return number == 42 ? 0 : 1;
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
  std::printf("%-60s %14s %12s\n", "operation", "calls/s", "us/call");
  for (const Measurement& row : rows)
    std::printf("%-60s %14.0f %12.3f\n", row.operation.c_str(), row.callsPerSecond, 1e6 / row.callsPerSecond);

  // Each thread reads with its own output, as separate callers would.
  const auto read = [&] {
    DWORD own = 0;
    K7QGetRegDWORD(K7Q_TEXT("Number"), own, level1, level2, nullptr);
  };
  // What the machine itself gives: a loop of arithmetic alone, which shows how many of the cores
  // are free while the benchmark runs.
  const auto arithmetic = [] {
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < 256; ++i) sum = sum + i;
  };
  std::string anchorName;
  const std::function<void()> anchor = AnchorRead(&anchorName);
  const auto none = [] {};
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::printf("\nK7QGetRegDWORD, cached, against %s and arithmetic alone, %u threads:\n",
              anchor ? anchorName.c_str() : "no anchor", all);
  std::printf("in slices of %.0f ms taken in turn, %d of each a round, %d rounds; one thread's call in us, scaling"
              " to %u threads\n", kSliceSeconds * 1e3, kSlicesARound, rounds, all);
  std::printf("%5s %9s %9s %9s %9s %9s %9s %9s\n", "round", "ours", "anchor", "cost", "ours x", "anchor x",
              "arith x", "scaling");
  std::vector<Round> measured;
  Crew crew(all);
  const std::function<void()> reading = read, compute = arithmetic, anchored = anchor ? anchor : none;
  for (int r = 0; r < rounds; ++r) {
    Round round;
    struct Slice {
      const std::function<void()>* call;
      unsigned threads;
      double* rate;
    };
    std::vector<Slice> slices = {{&reading, 1, &round.ours},         {&anchored, 1, &round.anchor},
                                 {&compute, 1, &round.arithmetic},   {&reading, all, &round.oursAll},
                                 {&anchored, all, &round.anchorAll}, {&compute, all, &round.arithmeticAll}};
    // Each in turn, the other way round every other time, so that a drift favours none; each
    // rate is the mean of its slices.
    for (int turn = 0; turn < kSlicesARound; ++turn) {
      for (const Slice& slice : slices) *slice.rate += crew.Slice(*slice.call, slice.threads) / kSlicesARound;
      std::reverse(slices.begin(), slices.end());
    }
    measured.push_back(round);
    std::printf("%5d %9.3f %9.3f %8.2fx %8.1fx %8.1fx %8.1fx %8.2fx\n", r + 1, 1e6 / round.ours,
                anchor ? 1e6 / round.anchor : 0.0, anchor ? round.CostAgainstAnchor() : 0.0, round.OurScaling(),
                anchor ? round.anchorAll / round.anchor : 0.0, round.arithmeticAll / round.arithmetic,
                round.ScalingAgainstArithmetic());
  }
  std::vector<double> costs, scalings, ours, anchors;
  for (const Round& round : measured) {
    costs.push_back(round.CostAgainstAnchor());
    scalings.push_back(round.ScalingAgainstArithmetic());
    ours.push_back(1e6 / round.ours);
    anchors.push_back(1e6 / round.anchor);
  }
  std::printf("\none thread: ours median %.3f us, anchor median %.3f us\n", SpreadOf(ours).median,
              anchor ? SpreadOf(anchors).median : 0.0);
  if (anchor) PrintSpread("cost of ours against the anchor (<= 1 wins)", costs);
  PrintSpread("scaling against arithmetic alone (>= 1 wins)", scalings);
  return 0;
}
