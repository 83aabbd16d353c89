// SPDX-License-Identifier: MIT
// Another process that holds SQLite's write lock on a store, as a long transaction of a program
// outside the library would, until the test lets it go.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/ScratchStore.h"

class WriteLockHolder {
 public:
  explicit WriteLockHolder(const std::filesystem::path& store) {
    LetGoOfTheStore();
    int held[2];
    EXPECT_EQ(pipe(held), 0);
    pid_ = fork();
    if (pid_ == 0) {
      sqlite3* db = nullptr;
      const char go = 'h';
      if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
          sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK || write(held[1], &go, 1) != 1)
        _exit(1);
      for (;;) pause();  // until killed: the transaction ends with the process
    }
    close(held[1]);
    char go = 0;
    EXPECT_EQ(read(held[0], &go, 1), 1) << "the holder did not take the lock";
    close(held[0]);
  }
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;
  ~WriteLockHolder() { Release(); }
  pid_t Pid() const { return pid_; }
  void Release() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};
