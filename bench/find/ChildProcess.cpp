// SPDX-License-Identifier: MIT
#include "find/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

// Spawns one command, found through PATH, with its standard output sent to /dev/null, then blocks
// until it ends and fills the cost from that wait.
extern char** environ;

namespace k7q::bench {

ChildCost RunChild(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ChildCost cost;
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this child alone, where getrusage(RUSAGE_CHILDREN) would keep the
    // largest of all children so far.
    wait4(child, &status, 0, &usage);
    cost.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    cost.peakKilobytes = usage.ru_maxrss;
    // A signal or a nonzero exit leaves `ran` false though time and memory are kept; a failed
    // spawn leaves the defaults.
    cost.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return cost;
}

}  // namespace k7q::bench
