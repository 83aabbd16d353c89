// SPDX-License-Identifier: MIT
// find_benchmark [ROOT] [RUNS]: in one run, on trees made once below ROOT (warm cache):
//  - the 300,300-file tree (20,020 directories): the single-threaded floor (raw getdents64),
//    K7QFindAllFile on 1, 2, 4, 8 and all threads (K7QCOMMON_FIND_THREADS), fd on all threads
//    and GNU find (output to /dev/null);
//  - chains of 2,500, 5,000, 10,000 and 20,000 nested directories with one file at the bottom;
//  - a small tree of 100 files, where starting threads would show;
// each one's median time over RUNS rounds, its ratio to the floor (or to the 5,000-level chain,
// or to the sequential walk), and its peak heap set against the size of the list of paths.
#include <K7QCommon.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "find/BenchTree.h"
#include "find/ChildProcess.h"
#include "find/FloorWalker.h"
#include "find/HeapCounter.h"

namespace {

using namespace k7q::bench;

struct Result {
  explicit Result(std::string label) : name(std::move(label)) {}
  std::string name;
  std::vector<double> milliseconds;
  std::size_t found = 0;
  std::size_t listBytes = 0;  // heap the finished list holds
  std::size_t peakBytes = 0;  // the most any run held at once, the list included
  long childPeakKilobytes = 0;

  double Median() const {
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
  }
};

// Runs `walk` once in this process, timing it and weighing its list; the list is freed after.
template <class List>
void RunInProcess(Result& result, const std::function<void(List&)>& walk) {
  const std::size_t before = HeapInUse();
  ResetHeapPeak();
  List list;
  const auto started = std::chrono::steady_clock::now();
  walk(list);
  result.milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  result.found = list.size();
  result.listBytes = HeapInUse() - before;
  result.peakBytes = std::max(result.peakBytes, HeapPeak() - before);
}

// K7QFindAllFile with the threads capped at `threads` (0: not capped).
void FindAll(const CString& directory, std::size_t threads, std::vector<CString>& files) {
  if (threads == 0) {
    unsetenv("K7QCOMMON_FIND_THREADS");
  } else {
    setenv("K7QCOMMON_FIND_THREADS", std::to_string(threads).c_str(), 1);
  }
  K7QFindAllFile(directory, CString(K7Q_TEXT(".wav")), files);
}

long ResidentKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Megabytes(std::size_t bytes) { return static_cast<double>(bytes) / 1e6; }

// Every contender once per round, each round starting with another, one untimed round first.
void RunRounds(int runs, const std::vector<std::function<void()>>& contenders, const std::vector<Result*>& results) {
  for (int round = -1; round < runs; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k)
      contenders[(static_cast<std::size_t>(round + 1) + k) % contenders.size()]();
    if (round < 0)
      for (Result* result : results) result->milliseconds.clear();
  }
}

void PrintHeap(const Result& result) {
  std::printf("heap %.2f MB = %.2f x its list of %.2f MB\n", Megabytes(result.peakBytes),
              static_cast<double>(result.peakBytes) / static_cast<double>(std::max<std::size_t>(result.listBytes, 1)),
              Megabytes(result.listBytes));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : "/tmp/k7q-find-benchmark";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const TreeShape shape = EnsureTree(root);
  const std::string tree = root + "/tree";
  const CString treeText(tree.c_str());
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  bool agree = true;

  // The big tree. The other programs first, while this one is small: a child's peak resident
  // size counts what its parent held when it started it.
  Result find{"GNU find"}, fd{"fd (all threads)"};
  const std::vector<std::string> findCommand = {"find", tree, "-type", "f", "-name", "*.wav"};
  const std::vector<std::string> fdCommand = {"fdfind", "--no-ignore", "--hidden", "--type", "f", "--extension", "wav", ".", tree};
  const long driverKilobytes = ResidentKilobytes();
  for (int round = -1; round < runs; ++round) {
    for (auto [result, command] : {std::pair{&find, &findCommand}, std::pair{&fd, &fdCommand}}) {
      const ChildCost cost = RunChild(*command);
      if (!cost.ran) std::fprintf(stderr, "%s did not run cleanly\n", (*command)[0].c_str());
      if (round >= 0) result->milliseconds.push_back(cost.milliseconds);
      result->childPeakKilobytes = std::max(result->childPeakKilobytes, cost.peakKilobytes);
    }
  }
  Result floor{"floor: getdents64, 1 thread"};
  std::vector<Result> library;
  const std::size_t threadCounts[] = {1, 2, 4, 8, 0};
  for (std::size_t threads : threadCounts)
    library.emplace_back("K7QFindAllFile, " + (threads == 0 ? "all " + std::to_string(processors) : std::to_string(threads)) +
                         " thread" + (threads == 1 ? "" : "s"));
  std::vector<std::function<void()>> contenders = {[&] {
    RunInProcess<std::vector<std::u16string>>(floor,
                                              [&](std::vector<std::u16string>& paths) { FloorWalk(tree, u".wav", paths); });
  }};
  std::vector<Result*> results = {&floor};
  for (std::size_t k = 0; k < library.size(); ++k) {
    contenders.push_back([&, k] {
      RunInProcess<std::vector<CString>>(library[k],
                                         [&](std::vector<CString>& files) { FindAll(treeText, threadCounts[k], files); });
    });
    results.push_back(&library[k]);
  }
  RunRounds(runs, contenders, results);

  std::printf("tree: %zu directories, %zu files, %zu of them .wav; median of %d warm runs\n\n", shape.directories,
              shape.files, shape.wavFiles, runs);
  std::printf("%-32s %10s %9s %8s  %s\n", "", "median ms", "x floor", "found", "peak memory");
  const double floorTime = floor.Median();
  for (const Result* result : results) {
    std::printf("%-32s %10.1f %9.2f %8zu  ", result->name.c_str(), result->Median(), result->Median() / floorTime,
                result->found);
    PrintHeap(*result);
    agree = agree && result->found == shape.wavFiles;
  }
  for (const Result* result : {&fd, &find}) {
    std::printf("%-32s %10.1f %9.2f %8s  resident %.1f MB, whole process (at most %.1f MB of it this driver's)\n",
                result->name.c_str(), result->Median(), result->Median() / floorTime, "-",
                static_cast<double>(result->childPeakKilobytes) / 1e3, static_cast<double>(driverKilobytes) / 1e3);
  }

  // Depth: one path found at the bottom of each chain, on all threads.
  const std::size_t depths[] = {2500, 5000, 10000, 20000};
  std::vector<Result> chains;
  std::vector<CString> chainTops;
  for (std::size_t levels : depths) {
    chains.emplace_back(std::to_string(levels) + " levels");
    chainTops.emplace_back(EnsureChain(root, levels).c_str());
  }
  contenders.clear();
  results.clear();
  for (std::size_t k = 0; k < chains.size(); ++k) {
    contenders.push_back([&, k] {
      RunInProcess<std::vector<CString>>(chains[k], [&](std::vector<CString>& files) { FindAll(chainTops[k], 0, files); });
    });
    results.push_back(&chains[k]);
  }
  RunRounds(runs, contenders, results);
  std::printf("\nchains of nested directories, one file at the bottom, all threads\n");
  std::printf("%-32s %10s %9s %8s  %s\n", "", "median ms", "x 5,000", "found", "peak memory");
  for (const Result& chain : chains) {
    std::printf("%-32s %10.1f %9.2f %8zu  ", chain.name.c_str(), chain.Median(), chain.Median() / chains[1].Median(),
                chain.found);
    PrintHeap(chain);
    agree = agree && chain.found == 1;
  }

  // A small tree, where the threads must cost nothing: many calls a round, timed together.
  const CString small(EnsureSmallTree(root).c_str());
  Result sequential{"small tree, 1 thread"}, parallel{"small tree, all threads"};
  contenders.clear();
  constexpr int kCallsPerRound = 200;
  for (auto [result, threads] : {std::pair{&sequential, std::size_t{1}}, std::pair{&parallel, std::size_t{0}}}) {
    contenders.push_back([&, result, threads] {
      RunInProcess<std::vector<CString>>(*result, [&](std::vector<CString>& files) {
        for (int call = 0; call < kCallsPerRound; ++call) {
          files.clear();
          FindAll(small, threads, files);
        }
      });
    });
  }
  RunRounds(runs, contenders, {&sequential, &parallel});
  std::printf("\nsmall tree: 100 files in 10 directories, %d calls a round\n", kCallsPerRound);
  std::printf("%-32s %10s %9s %8s\n", "", "µs a call", "x 1 thr.", "found");
  for (const Result* result : {&sequential, &parallel}) {
    std::printf("%-32s %10.1f %9.2f %8zu\n", result->name.c_str(), result->Median() * 1000 / kCallsPerRound,
                result->Median() / sequential.Median(), result->found);
    agree = agree && result->found == 70;
  }

  if (!agree) std::fprintf(stderr, "a search found other than the files the trees hold\n");
  return agree ? 0 : 1;
}
