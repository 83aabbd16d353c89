// find_benchmark [ROOT] [RUNS]: K7QFindAllFile on a tree of 300,300 files in 20,020 directories,
// against the floor (raw getdents64), std::filesystem::recursive_directory_iterator, GNU find
// and fd (output to /dev/null). Prints each one's median time over RUNS rounds (warm cache), its
// ratio to the floor, and its peak memory set against the size of the list of paths itself.
#include <K7QCommon.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "find/BenchTree.h"
#include "find/ChildProcess.h"
#include "find/FloorWalker.h"
#include "find/HeapCounter.h"

namespace {

using namespace k7q::bench;

struct Result {
  explicit Result(const char* label) : name(label) {}
  const char* name;
  std::vector<double> milliseconds;
  std::size_t found = 0;
  std::size_t listBytes = 0;  // heap the finished list holds
  std::size_t peakBytes = 0;  // the most the run held at once, the list included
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
  result.peakBytes = HeapPeak() - before;
}

long ResidentKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : "/tmp/k7q-find-benchmark";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const TreeShape shape = EnsureTree(root);
  const std::string tree = root + "/tree";
  const CString treeText(tree.c_str());
  const CString wav(K7Q_TEXT(".wav"));

  Result library{"K7QFindAllFile"}, floor{"floor: getdents64"}, iterator{"recursive_directory_iterator"},
      find{"GNU find"}, fd{"fd (all threads)"};
  const std::vector<std::string> findCommand = {"find", tree, "-type", "f", "-name", "*.wav"};
  const std::vector<std::string> fdCommand = {"fdfind", "--no-ignore", "--hidden", "--type", "f", "--extension", "wav", ".", tree};

  // The other programs first, while this one is small: a child's peak resident size counts
  // what its parent held when it started it.
  const long driverKilobytes = ResidentKilobytes();
  // One round untimed first, so that every contender meets the same warm cache.
  for (int round = -1; round < runs; ++round) {
    for (auto [result, command] : {std::pair{&find, &findCommand}, std::pair{&fd, &fdCommand}}) {
      const ChildCost cost = RunChild(*command);
      if (!cost.ran) std::fprintf(stderr, "%s did not run cleanly\n", (*command)[0].c_str());
      if (round >= 0) result->milliseconds.push_back(cost.milliseconds);
      result->childPeakKilobytes = std::max(result->childPeakKilobytes, cost.peakKilobytes);
    }
  }
  const std::vector<std::function<void()>> inProcess = {
      [&] {
        RunInProcess<std::vector<CString>>(library,
                                           [&](std::vector<CString>& files) { K7QFindAllFile(treeText, wav, files); });
      },
      [&] {
        RunInProcess<std::vector<std::u16string>>(
            floor, [&](std::vector<std::u16string>& paths) { FloorWalk(tree, u".wav", paths); });
      },
      [&] {
        RunInProcess<std::vector<std::u16string>>(iterator, [&](std::vector<std::u16string>& paths) {
          for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
            if (entry.is_regular_file() && entry.path().extension() == ".wav") paths.push_back(entry.path().u16string());
        });
      }};
  // Each round starts with another contender, so that none always follows the same one.
  for (int round = -1; round < runs; ++round) {
    for (std::size_t k = 0; k < inProcess.size(); ++k)
      inProcess[(static_cast<std::size_t>(round + 1) + k) % inProcess.size()]();
    if (round < 0)
      for (Result* result : {&library, &floor, &iterator}) result->milliseconds.clear();
  }

  std::printf("tree: %zu directories, %zu files, %zu of them .wav; median of %d warm runs\n\n", shape.directories,
              shape.files, shape.wavFiles, runs);
  std::printf("%-30s %10s %9s %10s  %s\n", "", "median ms", "x floor", "found", "peak memory");
  const double floorTime = floor.Median();
  for (const Result* result : {&library, &floor, &iterator}) {
    std::printf("%-30s %10.1f %9.2f %10zu  heap %.1f MB = %.2f x its list of %.1f MB\n", result->name, result->Median(),
                result->Median() / floorTime, result->found, static_cast<double>(result->peakBytes) / 1e6,
                static_cast<double>(result->peakBytes) / static_cast<double>(result->listBytes),
                static_cast<double>(result->listBytes) / 1e6);
  }
  for (const Result* result : {&find, &fd}) {
    std::printf("%-30s %10.1f %9.2f %10s  resident %.1f MB, whole process (at most %.1f MB of it this driver's)\n",
                result->name, result->Median(), result->Median() / floorTime, "-",
                static_cast<double>(result->childPeakKilobytes) / 1e3, static_cast<double>(driverKilobytes) / 1e3);
  }
  const bool agree = library.found == shape.wavFiles && floor.found == shape.wavFiles && iterator.found == shape.wavFiles;
  if (!agree) std::fprintf(stderr, "the in-process walkers disagree on the number of files\n");
  return agree ? 0 : 1;
}
