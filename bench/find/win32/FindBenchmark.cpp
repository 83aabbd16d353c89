// SPDX-License-Identifier: MIT
// find_benchmark.exe [ROOT] [RUNS] [ONLY]: the Windows file search under the system's (or Wine's)
// own directory calls, on trees made once below ROOT (a Windows path; warm cache): a tree of
// 2,020 directories and 30,300 files, and 3 folders of 10,000 files. On each, the floor (a plain
// FindFirstFileW/FindNextFileW walk building the same list, one thread), the same walk opening
// each directory for its identity first, the plain walk with the top's subdirectories dealt out
// to 4 and to all threads, and K7QFindAllFile of the module on 1, 4 and all threads
// (K7QCOMMON_FIND_THREADS); each one's median over RUNS rounds and its ratio to the floor. With
// ONLY (a row's label), that contender alone runs, so that another program can weigh what the
// system's side spends on it.
#include <K7QCommon.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "find/BenchTable.h"
#include "find/win32/BenchTrees.h"
#include "find/win32/PlainWalk.h"

namespace {

using namespace k7q::bench;

const std::wstring kExtension = L".wav";

template <class Walk>
double Timed(const Walk& walk) {
  const auto started = std::chrono::steady_clock::now();
  walk();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// K7QFindAllFile with the threads capped at `threads` (0: not capped).
std::size_t FindAll(const CString& top, std::size_t threads) {
  _putenv(("K7QCOMMON_FIND_THREADS=" + (threads == 0 ? std::string() : std::to_string(threads))).c_str());
  std::vector<CString> files;
  K7QFindAllFile(top, CString(kExtension.c_str()), files);
  return files.size();
}

std::string ThreadsLabel(const char* what, std::size_t threads, std::size_t processors) {
  return std::string(what) + ", " + (threads == 0 ? "all " + std::to_string(processors) : std::to_string(threads)) +
         " thread" + (threads == 1 ? "" : "s");
}

struct Contender {
  Result result;
  std::function<void(Result&)> run;
  std::vector<double> systemMilliseconds;  // the plain walks' time in the system's calls
};

bool MeasureTree(const char* name, const WindowsTree& tree, int runs, const std::string& only, std::size_t processors) {
  const CString top(tree.top.c_str());
  std::vector<Contender> contenders;
  const auto plain = [&](std::string label, std::size_t threads, bool openEach) {
    contenders.push_back({Result(std::move(label)), {}, {}});
    const std::size_t at = contenders.size() - 1;
    contenders[at].run = [&, at, threads, openEach](Result& result) {
      std::vector<std::wstring> paths;
      PlainWalkCost cost;
      result.milliseconds.push_back(Timed([&] { cost = PlainWalk(tree.top, kExtension, threads, openEach, paths); }));
      result.found = paths.size();
      contenders[at].systemMilliseconds.push_back(cost.systemMilliseconds);
    };
  };
  plain("floor: FindFirstFileW walk, 1 thread", 1, false);
  plain("the floor, each directory opened first", 1, true);
  for (std::size_t threads : {std::size_t{4}, std::size_t{0}})
    plain(ThreadsLabel("FindFirstFileW walk", threads, processors), threads == 0 ? processors : threads, false);
  for (std::size_t threads : {std::size_t{1}, std::size_t{4}, std::size_t{0}}) {
    contenders.push_back({Result(ThreadsLabel("K7QFindAllFile", threads, processors)), {}, {}});
    contenders.back().run = [&, threads](Result& result) {
      result.milliseconds.push_back(Timed([&] { result.found = FindAll(top, threads); }));
    };
  }
  if (!only.empty())
    std::erase_if(contenders, [&](const Contender& contender) { return contender.result.name != only; });

  std::vector<std::function<void()>> rounds;
  std::vector<Result*> results;
  for (Contender& contender : contenders) {
    rounds.push_back([&contender] { contender.run(contender.result); });
    results.push_back(&contender.result);
  }
  RunRounds(runs, rounds, results);
  // The untimed round's figure went first.
  for (Contender& contender : contenders)
    if (!contender.systemMilliseconds.empty()) contender.systemMilliseconds.erase(contender.systemMilliseconds.begin());

  std::printf("\n%s: %zu directories, %zu files, %zu of them .wav; median of %d warm runs\n", name, tree.directories,
              tree.files, tree.wavFiles, runs);
  bool agree = true;
  const double floorTime = contenders.front().result.Median();
  for (Contender& contender : contenders) {
    std::string last;
    if (!contender.systemMilliseconds.empty()) {
      std::sort(contender.systemMilliseconds.begin(), contender.systemMilliseconds.end());
      const double system = contender.systemMilliseconds[contender.systemMilliseconds.size() / 2];
      char text[96];
      std::snprintf(text, sizeof text, "in the system's calls %.1f ms (summed over threads)", system);
      last = text;
    }
    PrintRow("  " + contender.result.name, contender.result.Median(), contender.result.Median() / floorTime,
             std::to_string(contender.result.found), last);
    agree = agree && contender.result.found == tree.wavFiles;
  }
  return agree;
}

std::wstring WideArgument(const char* text) {
  std::wstring wide;
  for (const char* at = text; *at != '\0'; ++at) wide.push_back(static_cast<unsigned char>(*at));
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  const std::wstring root = argc > 1 ? WideArgument(argv[1]) : L"Z:\\tmp\\k7q-find-benchmark-windows";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const std::string only = argc > 3 ? argv[3] : "";
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  const WindowsTree grid = EnsureGrid(root);
  const WindowsTree flat = EnsureFlat(root);
  PrintHeading("x floor", "");
  bool agree = MeasureTree("grid", grid, runs, only, processors);
  agree = MeasureTree("3 folders of 10,000 files", flat, runs, only, processors) && agree;
  if (!agree) std::fprintf(stderr, "a search found other than the files the trees hold\n");
  return agree ? 0 : 1;
}
