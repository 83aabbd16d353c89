// SPDX-License-Identifier: MIT
// Child processes for the tests and benchmarks that need another process or another user (POSIX).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

// Runs `body` in a child process and answers its exit status (-1 when it did not exit).
inline int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What ReapWithin answers for a child that did not end by itself in time.
inline constexpr int kChildOverran = -2;

// Waits for `child` to end, and kills it once `within` has passed: answers its exit code, -1 when a
// signal ended it, or kChildOverran. The child is reaped either way.
inline int ReapWithin(pid_t child, std::chrono::milliseconds within = std::chrono::minutes(1)) {
  const auto until = std::chrono::steady_clock::now() + within;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0 && errno != EINTR) return -1;  // not a child of ours: nothing to tell
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return kChildOverran;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Makes this process the unprivileged user "nobody", with no supplementary groups: needs root.
inline bool BecomeNobody() {
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr && setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
}
