// SPDX-License-Identifier: MIT
// find_benchmark [ROOT] [RUNS] [--huge] [--warm] [--make-trees]: in one run, on trees made once
// below ROOT (with --make-trees, only made, so that a timed run under a lock waits for none):
//  - four shapes: the 300,300-file tree (20,020 directories), 30 folders of 10,000 files, 120
//    folders of 2,500, and a mixed tree (deep chains, wide subtrees, folders of 2,000 to 8,000
//    files, names in several scripts); on each, warm: the single-threaded floor (raw getdents64),
//    K7QFindAllFile on 1, 2, 4, 8 and all threads (K7QCOMMON_FIND_THREADS), fd on all threads
//    and GNU find (output to /dev/null); and cold, where the benchmark may drop the page cache
//    (as root; --warm leaves it alone, for a machine that others measure on too), the floor, K7QFindAllFile on 1 and
//    all threads and fd, each after a drop;
//  - chains of 2,500, 5,000, 10,000 and 20,000 nested directories with one file at the bottom;
//  - a small tree of 100 files, where starting threads would show;
//  - with --huge, first a tree of 2,002,000 files (20,020 directories of 100), whose list is too
//    big for the old buffer of its last growth, the waiting output and the listings to hide in;
// each one's median time over RUNS rounds, its ratio to the floor (or to the 5,000-level chain,
// or to the sequential walk), and its peak heap set against the size of the list of paths.
#include <K7QCommon.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "find/BenchTable.h"
#include "find/BenchTree.h"
#include "find/ChildProcess.h"
#include "find/FloorWalker.h"
#include "find/HeapCounter.h"

namespace {

using namespace k7q::bench;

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

std::string Heap(const Result& result) {
  char text[128];
  std::snprintf(text, sizeof text, "heap %.2f MB = %.2f x its list of %.2f MB", Megabytes(result.peakBytes),
                static_cast<double>(result.peakBytes) / static_cast<double>(std::max<std::size_t>(result.listBytes, 1)),
                Megabytes(result.listBytes));
  return text;
}

std::string AgainstFd(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f x cold fd", ratio);
  return text;
}

// Empties the page cache, the directory entries and the inodes, so that the next run reads
// the disk: false where the machine does not let this process.
bool DropCaches() {
  sync();
  std::FILE* control = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (control == nullptr) return false;
  const bool dropped = std::fputs("3", control) >= 0;
  return std::fclose(control) == 0 && dropped;
}

std::string ThreadsLabel(std::size_t threads, std::size_t processors) {
  return "K7QFindAllFile, " + (threads == 0 ? "all " + std::to_string(processors) : std::to_string(threads)) +
         " thread" + (threads == 1 ? "" : "s");
}

struct BenchTree {
  std::string name;
  std::string top;
  TreeShape shape;
};

// One tree's rows: warm, then cold where the cache can be dropped. Answers whether every
// contender found the files the tree holds.
bool MeasureTree(const BenchTree& tree, int runs, int coldRuns, bool cold, std::size_t processors) {
  const CString top(tree.top.c_str());
  const std::vector<std::string> findCommand = {"find", tree.top, "-type", "f", "-name", "*.wav"};
  const std::vector<std::string> fdCommand = {"fdfind", "--no-ignore", "--hidden", "--type", "f", "--extension", "wav", ".", tree.top};
  const auto child = [](Result& result, const std::vector<std::string>& command) {
    const ChildCost cost = RunChild(command);
    if (!cost.ran) std::fprintf(stderr, "%s did not run cleanly\n", command[0].c_str());
    result.milliseconds.push_back(cost.milliseconds);
    result.childPeakKilobytes = std::max(result.childPeakKilobytes, cost.peakKilobytes);
  };
  const auto floorWalk = [&](Result& result) {
    RunInProcess<std::vector<std::u16string>>(result, [&](std::vector<std::u16string>& paths) { FloorWalk(tree.top, u".wav", paths); });
  };
  const auto library = [&](Result& result, std::size_t threads) {
    RunInProcess<std::vector<CString>>(result, [&](std::vector<CString>& files) { FindAll(top, threads, files); });
  };

  // The other programs first, while this one is small: a child's peak resident size counts what
  // its parent held when it started it.
  Result find{"GNU find"}, fd{"fd (all threads)"};
  const long driverKilobytes = ResidentKilobytes();
  RunRounds(runs, {[&] { child(find, findCommand); }, [&] { child(fd, fdCommand); }}, {&find, &fd});
  Result floor{"floor: getdents64, 1 thread"};
  std::vector<Result> threaded;
  const std::size_t threadCounts[] = {1, 2, 4, 8, 0};
  for (std::size_t threads : threadCounts) threaded.emplace_back(ThreadsLabel(threads, processors));
  std::vector<std::function<void()>> contenders = {[&] { floorWalk(floor); }};
  std::vector<Result*> results = {&floor};
  for (std::size_t k = 0; k < threaded.size(); ++k) {
    contenders.push_back([&, k] { library(threaded[k], threadCounts[k]); });
    results.push_back(&threaded[k]);
  }
  RunRounds(runs, contenders, results);

  std::printf("\n%s: %zu directories, %zu files, %zu of them .wav; median of %d warm runs", tree.name.c_str(),
              tree.shape.directories, tree.shape.files, tree.shape.wavFiles, runs);
  if (cold) std::printf(", %d cold", coldRuns);
  std::printf("\n");
  bool agree = true;
  const double floorTime = floor.Median();
  for (const Result* result : results) {
    PrintRow("  " + result->name, result->Median(), result->Median() / floorTime, std::to_string(result->found), Heap(*result));
    agree = agree && result->found == tree.shape.wavFiles;
  }
  for (const Result* result : {&fd, &find}) {
    char resident[128];
    std::snprintf(resident, sizeof resident, "resident %.1f MB, whole process (at most %.1f MB of it this driver's)",
                  static_cast<double>(result->childPeakKilobytes) / 1e3, static_cast<double>(driverKilobytes) / 1e3);
    PrintRow("  " + result->name, result->Median(), result->Median() / floorTime, "-", resident);
  }
  if (!cold) return agree;

  // Cold: every run after a drop, so the rounds interleave the contenders but warm none up.
  Result coldFloor{"cold: floor"}, coldOne{"cold: " + ThreadsLabel(1, processors)},
      coldAll{"cold: " + ThreadsLabel(0, processors)}, coldFd{"cold: fd"};
  const auto dropped = [](const std::function<void()>& run) {
    return [run] {
      DropCaches();
      run();
    };
  };
  RunRounds(coldRuns,
            {dropped([&] { floorWalk(coldFloor); }), dropped([&] { library(coldOne, 1); }),
             dropped([&] { library(coldAll, 0); }), dropped([&] { child(coldFd, fdCommand); })},
            {&coldFloor, &coldOne, &coldAll, &coldFd}, false);
  const double coldFloorTime = coldFloor.Median();
  for (const Result* result : {&coldFloor, &coldOne, &coldAll}) {
    PrintRow("  " + result->name, result->Median(),
             result->Median() / coldFloorTime, std::to_string(result->found), AgainstFd(result->Median() / coldFd.Median()));
    agree = agree && result->found == tree.shape.wavFiles;
  }
  PrintRow("  " + coldFd.name, coldFd.Median(),
           coldFd.Median() / coldFloorTime, "-", "");
  return agree;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto flag = [&](const char* name) {
    const auto found = std::find(arguments.begin(), arguments.end(), name);
    if (found == arguments.end()) return false;
    arguments.erase(found);
    return true;
  };
  const bool withHuge = flag("--huge");
  const bool makeOnly = flag("--make-trees");
  const bool warmOnly = flag("--warm");
  const std::string root = arguments.size() > 0 ? arguments[0] : "/tmp/k7q-find-benchmark";
  const int runs = arguments.size() > 1 ? std::max(1, std::atoi(arguments[1].c_str())) : 7;
  const int coldRuns = std::max(1, runs / 3);
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  std::vector<BenchTree> trees(4);
  trees[0].shape = EnsureTree(root);
  trees[0] = {"grid", root + "/tree", trees[0].shape};
  trees[1].shape = EnsureFlatTree(root, 30, 10000, trees[1].top);
  trees[1].name = "30 folders of 10,000 files";
  trees[2].shape = EnsureFlatTree(root, 120, 2500, trees[2].top);
  trees[2].name = "120 folders of 2,500 files";
  trees[3].shape = EnsureMixedTree(root, trees[3].top);
  trees[3].name = "mixed";
  if (withHuge) {
    BenchTree hugeTree;
    hugeTree.shape = EnsureHugeTree(root, hugeTree.top);
    hugeTree.name = "huge: 20,020 folders of 100 files";
    trees.insert(trees.begin(), std::move(hugeTree));
  }
  const std::size_t depths[] = {2500, 5000, 10000, 20000};
  std::vector<CString> chainTops;
  for (std::size_t levels : depths) chainTops.emplace_back(EnsureChain(root, levels).c_str());
  const std::string smallTop = EnsureSmallTree(root);
  if (makeOnly) return 0;
  const bool cold = !warmOnly && DropCaches();

  std::printf("x floor: the median against the single-threaded floor's on the same tree, warm or cold\n");
  PrintHeading("x floor", "peak memory");
  bool agree = true;
  for (const BenchTree& tree : trees) agree = MeasureTree(tree, runs, coldRuns, cold, processors) && agree;
  if (!cold)
    std::printf("\ncold runs skipped: they take root, to drop the page cache, and no --warm\n");

  // Depth: one path found at the bottom of each chain, on all threads.
  std::vector<Result> chains;
  for (std::size_t levels : depths) chains.emplace_back(std::to_string(levels) + " levels");
  std::vector<std::function<void()>> contenders;
  std::vector<Result*> results;
  for (std::size_t k = 0; k < chains.size(); ++k) {
    contenders.push_back([&, k] {
      RunInProcess<std::vector<CString>>(chains[k], [&](std::vector<CString>& files) { FindAll(chainTops[k], 0, files); });
    });
    results.push_back(&chains[k]);
  }
  RunRounds(runs, contenders, results);
  std::printf("\nchains of nested directories, one file at the bottom, all threads\n");
  PrintHeading("x 5,000", "peak memory");
  for (const Result& chain : chains) {
    PrintRow(chain.name, chain.Median(), chain.Median() / chains[1].Median(), std::to_string(chain.found), Heap(chain));
    agree = agree && chain.found == 1;
  }

  // A small tree, where the threads must cost nothing: many calls a round, timed together.
  const CString small(smallTop.c_str());
  Result smallFloor{"small tree, floor"}, sequential{"small tree, 1 thread"}, parallel{"small tree, all threads"};
  constexpr int kCallsPerRound = 200;
  contenders = {[&] {
    RunInProcess<std::vector<std::u16string>>(smallFloor, [&](std::vector<std::u16string>& paths) {
      for (int call = 0; call < kCallsPerRound; ++call) {
        paths.clear();
        FloorWalk(smallTop, u".wav", paths);
      }
    });
  }};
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
  RunRounds(runs, contenders, {&smallFloor, &sequential, &parallel});
  std::printf("\nsmall tree: 100 files in 10 directories, %d calls a round\n", kCallsPerRound);
  std::printf("%-44s %10s %9s %8s  %s\n", "", "µs a call", "x 1 thr.", "found", "x floor");
  for (const Result* result : {&smallFloor, &sequential, &parallel}) {
    char againstFloor[32];
    std::snprintf(againstFloor, sizeof againstFloor, "%.2f", result->Median() / smallFloor.Median());
    PrintRow(result->name, result->Median() * 1000 / kCallsPerRound, result->Median() / sequential.Median(),
             std::to_string(result->found), againstFloor);
    agree = agree && result->found == 70;
  }

  if (!agree) std::fprintf(stderr, "a search found other than the files the trees hold\n");
  return agree ? 0 : 1;
}
