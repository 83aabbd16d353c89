// SPDX-License-Identifier: MIT
// The Linux store beside processes that fork in the middle of its calls, files beside it that are
// damaged, replaced or removed, and a store that many processes use first at once. Each test works
// on a store file of its own.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/posix/FaultInjectingVfs.h"
#include "settings/posix/StoreSeams.h"
#include "settings/posix/WriteLockHolder.h"
#include "support/ChildProcess.h"
#include "support/ScratchStore.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const WCHAR* const kLevel1 = K7Q_TEXT("Faults");
const WCHAR* const kLevel2 = K7Q_TEXT("Beside");

int Write(const std::string& name, DWORD value) { return K7QSetRegDWORD(Wide(name), value, kLevel1, kLevel2, nullptr); }

// The value stored under `name`, or -1.
long long Stored(const std::string& name) {
  DWORD value = 0;
  return K7QGetRegDWORD(Wide(name), value, kLevel1, kLevel2, nullptr) == 1 ? static_cast<long long>(value) : -1;
}

TEST(StoreFork, AChildForkedWhileItsParentWaitsForItsTurnHoldsNoTurn) {
  const ScratchStore directory;
  ASSERT_EQ(Write("Before", 1), 1);
  WriteLockHolder holder(directory.store());
  int started[2], answered[2];
  ASSERT_EQ(pipe(started), 0);
  ASSERT_EQ(pipe(answered), 0);
  const pid_t parent = fork();
  if (parent == 0) {
    std::thread waiting([] { Write("Parent", 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // its thread waits in the queue
    if (fork() == 0) {
      // Past the parent's death and the holder's end.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const char answer = Write("Child", 2) == 1 && Stored("Child") == 2 ? 'y' : 'n';
      _exit(write(answered[1], &answer, 1) == 1 ? 0 : 1);
    }
    const char byte = 's';
    if (write(started[1], &byte, 1) != 1) _exit(2);
    waiting.join();
    _exit(0);
  }
  close(answered[1]);
  char byte = 0;
  ASSERT_EQ(read(started[0], &byte, 1), 1);
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  holder.Release();
  // Neither this process nor the child waits for the dead parent's turn (it would take the whole wait).
  const auto start = Clock::now();
  EXPECT_EQ(Write("Other", 3), 1);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  pollfd answer{answered[0], POLLIN, 0};
  ASSERT_EQ(poll(&answer, 1, 15000), 1) << "the forked child hung";
  EXPECT_EQ(read(answered[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y') << "the forked child's write did not answer 1";
  for (const int end : {started[0], started[1], answered[0]}) close(end);
}

TEST(StoreFork, ChildrenForkedWhileOtherThreadsReadAndWriteHaveWorkingCalls) {
  const ScratchStore directory;
  ASSERT_EQ(Write("Seed", 1), 1);
  constexpr int kChildren = 24;
  std::atomic<bool> stop{false};
  std::vector<std::thread> callers;
  for (int thread = 0; thread < 4; ++thread)
    callers.emplace_back([&, thread] {
      for (DWORD n = 0; !stop; ++n) {
        Write("Busy" + std::to_string(thread), n);
        Stored("Seed");
      }
    });
  int failed = 0;
  for (int i = 0; i < kChildren; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + i % 3));
    const pid_t child = fork();
    if (child == 0) {
      const std::string name = "Forked" + std::to_string(i);
      _exit(Write(name, static_cast<DWORD>(i)) == 1 && Stored(name) == i && Stored("Seed") == 1 ? 0 : 1);
    }
    // A child that inherited a lock held at the fork would wait the whole bound, or for ever.
    failed += ReapWithin(child, std::chrono::seconds(15)) != 0;
  }
  stop = true;
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(failed, 0) << "children whose calls failed or hung";
  for (int i = 0; i < kChildren; ++i) EXPECT_EQ(Stored("Forked" + std::to_string(i)), i);
}

// Reads of values read before take no lock on a store their thread owns: a fork must still find
// every store of the child's threads whole, those of the threads it does not have included.
TEST(StoreFork, ChildrenForkedWhileOtherThreadsReadFromTheirCachesReadOnAsManyThreads) {
  const ScratchStore directory;
  ASSERT_EQ(Write("Seed", 1), 1);
  const unsigned threads = 2 * std::max(4u, std::thread::hardware_concurrency());
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int thread = 0; thread < 4; ++thread)
    readers.emplace_back([&] {
      while (!stop) Stored("Seed");
    });
  readers.emplace_back([&] {
    for (DWORD n = 0; !stop; ++n) Write("Moving", n);  // commits, so that some reads miss the cache
  });
  int failed = 0;
  for (int i = 0; i < 12; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + i % 3));
    const pid_t child = fork();
    if (child == 0) {
      std::atomic<int> wrong{Stored("Seed") == 1 ? 0 : 1};
      std::vector<std::thread> own;
      // More threads than the child's stores: some own one, the others share.
      for (unsigned thread = 0; thread < threads; ++thread)
        own.emplace_back([&] {
          for (int read = 0; read < 100; ++read) wrong += Stored("Seed") != 1;
        });
      for (std::thread& thread : own) thread.join();
      _exit(wrong == 0 && Write("Forked" + std::to_string(i), 1) == 1 ? 0 : 1);
    }
    failed += ReapWithin(child, std::chrono::seconds(15)) != 0;
  }
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(failed, 0) << "children whose reads failed or hung";
}

// Threads that come and go and threads beyond the reader stores all read every commit, and none
// reads an older value after a newer one.
TEST(StoreReaders, ThreadsBeyondTheStoresAndThreadsThatComeAndGoSeeEveryCommitInOrder) {
  const ScratchStore directory;
  ASSERT_EQ(Write("Counter", 0), 1);
  const unsigned threads = 3 * std::max(4u, std::thread::hardware_concurrency());
  std::atomic<bool> stop{false};
  std::atomic<int> backwards{0};
  DWORD written = 0;
  std::thread writer([&] {
    while (!stop)
      if (Write("Counter", written + 1) == 1) ++written;
  });
  // Each wave's threads take the stores the last wave's gave back.
  for (int wave = 0; wave < 5; ++wave) {
    std::vector<std::thread> readers;
    for (unsigned thread = 0; thread < threads; ++thread)
      readers.emplace_back([&] {
        long long seen = 0;
        for (int read = 0; read < 200; ++read) {
          const long long now = Stored("Counter");
          backwards += now < seen;
          seen = now;
        }
      });
    for (std::thread& thread : readers) thread.join();
  }
  stop = true;
  writer.join();
  EXPECT_EQ(backwards, 0);
  std::vector<std::thread> last;
  std::atomic<int> stale{0};
  for (unsigned thread = 0; thread < threads; ++thread)
    last.emplace_back([&] { stale += Stored("Counter") != written; });
  for (std::thread& thread : last) thread.join();
  EXPECT_EQ(stale, 0);
}

// With few descriptors left, a thread that cannot connect its store answers 0: no crash, no hang,
// no wrong value.
TEST(StoreReaders, FewDescriptorsLeftMakeReadsAnswerZeroOrTheValue) {
  const ScratchStore directory;
  ASSERT_EQ(Write("Seed", 7), 1);
  const pid_t child = fork();
  if (child == 0) {
    std::atomic<bool> go{false}, over{false};
    std::atomic<int> wrong{0}, done{0};
    std::vector<std::thread> readers;
    // Threads start and end with every descriptor there is: the sanitizers' own checks of a
    // thread's start and end need one.
    for (int thread = 0; thread < 16; ++thread)
      readers.emplace_back([&] {
        while (!go) std::this_thread::yield();
        for (int read = 0; read < 50; ++read) {
          const long long value = Stored("Seed");
          wrong += value != 7 && value != -1;
        }
        ++done;
        while (!over) std::this_thread::yield();
      });
    rlimit all{};
    getrlimit(RLIMIT_NOFILE, &all);
    // Room for a few connections beyond what the process holds open.
    const auto open = static_cast<rlim_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
    const rlimit few{open + 8, all.rlim_max};
    setrlimit(RLIMIT_NOFILE, &few);
    go = true;
    while (done < 16) std::this_thread::yield();
    setrlimit(RLIMIT_NOFILE, &all);
    over = true;
    for (std::thread& thread : readers) thread.join();
    _exit(wrong == 0 ? 0 : 1);
  }
  EXPECT_EQ(ReapWithin(child, std::chrono::seconds(30)), 0);
}

// A writer stopped once its commit is done and before its sync holds no turn: the next write goes
// in at once (it would wait out its whole bound behind one holding the lock, and answer 0), and
// the stopped one, let go, answers 1. What it committed is read meanwhile.
TEST(StoreStoppedWriter, OneStoppedBetweenItsCommitAndItsSyncHoldsUpNoOtherWriter) {
  const ScratchStore directory;
  ASSERT_EQ(Write("Number", 1), 1);
  const pid_t child = fork();
  if (child == 0) {
    const k7q::test::ScopedStoreVfs vfs(k7q::test::FaultInjectingVfs::Register());
    // Connected, to a log that holds frames already: the next write's first sync is the one after
    // its commit.
    if (Write("Connected", 1) != 1) _exit(2);
    k7q::test::FaultInjectingVfs::RunBefore(k7q::test::FileOperation::kSync, 1, [] { raise(SIGSTOP); });
    _exit(Write("Number", 2) == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the writer ended before its sync";
  EXPECT_EQ(Stored("Number"), 2);
  const auto begun = Clock::now();
  EXPECT_EQ(Write("Number", 3), 1);
  EXPECT_LT(Clock::now() - begun, std::chrono::seconds(2)) << "the write waited for the stopped writer";
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the stopped writer, let go, did not answer 1";
  EXPECT_EQ(Stored("Number"), 3);
}

fs::path QueueOf(const fs::path& store) { return store.string() + "-queue"; }

// Whatever is done to the queue file, a writer of a new process and one that has it open both
// answer 1, and the next write puts back a plain file of mode 0644; a link there is never followed.
TEST(StoreQueueFile, WhateverIsDoneToItWritesGoOnAndSetItRight) {
  const TempTree outside;
  const fs::path target = outside.At("target");
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"truncated", [](const fs::path& queue) { fs::resize_file(queue, 0); }},
      {"filled with garbage",
       [](const fs::path& queue) {
         std::ofstream(queue, std::ios::binary) << std::string(8192, '\xff') << "next=0x40000000 serving=0";
       }},
      {"replaced by a link",
       [&](const fs::path& queue) {
         fs::remove(queue);
         fs::create_symlink(target, queue);
       }},
      {"replaced by a FIFO",
       [](const fs::path& queue) {
         fs::remove(queue);
         ASSERT_EQ(mkfifo(queue.c_str(), 0644), 0);
       }},
      {"replaced by a folder",
       [](const fs::path& queue) {
         fs::remove(queue);
         fs::create_directory(queue);
       }},
      {"made 0000", [](const fs::path& queue) { fs::permissions(queue, fs::perms::none); }},
      {"deleted", [](const fs::path& queue) { fs::remove(queue); }},
  };
  for (const auto& c : cases) {
    std::ofstream(target) << "not the queue";
    const ScratchStore directory;
    ASSERT_EQ(Write("Open", 1), 1);
    ASSERT_TRUE(fs::is_regular_file(QueueOf(directory.store()))) << "the first write made no queue file";
    c.damage(QueueOf(directory.store()));
    EXPECT_EQ(Write("Open", 3), 1) << c.what;
    EXPECT_EQ(InChild([] { return Write("New", 2) == 1 ? 0 : 1; }), 0) << c.what;
    EXPECT_EQ(Stored("New"), 2) << c.what;
    EXPECT_EQ(Stored("Open"), 3) << c.what;
    struct stat info {};
    ASSERT_EQ(lstat(QueueOf(directory.store()).c_str(), &info), 0) << c.what;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << c.what;
    EXPECT_EQ(info.st_mode & 07777, 0644u) << c.what;
    EXPECT_EQ(FileBytes(target), "not the queue") << c.what;
  }
}

// -wal and -shm removed under a writer that writes on: every write that answered 1 after the
// removal is there for another process to read. (What the removed -wal held and had not yet
// copied into the store went with it.)
TEST(StoreLogFiles, AfterTheyAreRemovedUnderAWriterEveryWriteThatAnswered1IsReadable) {
  const struct {
    const char* what;
    std::vector<std::string> removed;
  } cases[] = {{"-wal removed", {"-wal"}}, {"-shm removed", {"-shm"}}, {"-wal and -shm removed", {"-wal", "-shm"}}};
  for (const auto& c : cases) {
    const ScratchStore directory;
    std::atomic<bool> stop{false};
    std::atomic<long> writing{0};
    std::vector<char> answered(100000, 0);
    std::thread writer([&] {
      for (long n = 0; !stop && n < static_cast<long>(answered.size()); ++n) {
        writing = n;
        answered[static_cast<std::size_t>(n)] = Write("V" + std::to_string(n), static_cast<DWORD>(n)) == 1;
      }
    });
    while (writing < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const std::string& suffix : c.removed) fs::remove(directory.store().string() + suffix);
    // Every write begun from here on came after the removal.
    const long after = writing + 1;
    while (writing < after + 50) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    writer.join();
    const long last = writing;
    long acknowledged = 0;
    for (long n = after; n <= last; ++n) acknowledged += answered[static_cast<std::size_t>(n)];
    EXPECT_GT(acknowledged, 0) << c.what << ": writes did not go on";
    EXPECT_EQ(InChild([&] {
                int missing = 0;
                for (long n = after; n <= last; ++n)
                  missing += answered[static_cast<std::size_t>(n)] && Stored("V" + std::to_string(n)) != n;
                return missing;
              }),
              0)
        << c.what << ": writes answered 1 that another process does not read";
  }
}

TEST(StoreFirstUse, ManyProcessesOfManyThreadsMakeItOnceAndEveryWriteAnswers1) {
  ScratchStore directory;
  const fs::path store = directory.folder() / "new" / "registry.db";
  directory.Use(store);
  constexpr int kProcesses = 16, kThreads = 8;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char byte = 0;
      if (read(go[0], &byte, 1) != 0) _exit(2);  // everybody starts as the pipe closes
      std::atomic<int> failed{0};
      std::vector<std::thread> threads;
      for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, process, thread] {
          const std::string own = "P" + std::to_string(process) + "T" + std::to_string(thread);
          Stored(own);  // a read before the store is there
          for (DWORD n = 1; n <= 2; ++n) failed += Write(own, n) != 1 || Stored(own) != n;
        });
      for (std::thread& thread : threads) thread.join();
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  for (const pid_t child : children)
    EXPECT_EQ(ReapWithin(child, std::chrono::seconds(60)), 0) << "a write answered 0 (1), or hung (" << kChildOverran << ")";
  int stores = 0, drafts = 0;
  for (const auto& entry : fs::directory_iterator(store.parent_path())) {
    stores += entry.path().filename() == "registry.db";
    drafts += entry.path().filename().string().find("-new-") != std::string::npos;
  }
  EXPECT_EQ(stores, 1);
  EXPECT_EQ(drafts, 0) << "a store made aside was left behind";
  EXPECT_EQ(Stored("P0T0"), 2);
}

// A writer killed while it placed a new store leaves its draft beside the store; whoever next makes
// the store, or opens it to write, removes the drafts that no running writer holds, and only those.
TEST(StoreFirstUse, DraftsLeftByWritersThatDiedGoWithTheNextWriterThatMakesOrOpensTheStore) {
  const ScratchStore directory;
  const struct {
    const char* suffix;
    bool old, held, stays;
  } drafts[] = {
      {"-new-4000000-0", true, false, false},  // its writer died placing it
      {"-new-4000000-1", true, true, true},    // its writer still runs
      {"-new-4000001-0", false, false, true},  // its writer is placing it now
      {"-new-x-0", true, false, true},         // not a draft's name
  };
  // The store made by the first write, then opened by a process that connects anew.
  const std::function<int()> writes[] = {[] { return Write("Drafts", 1); },
                                         [] { return InChild([] { return Write("Drafts", 2) == 1 ? 0 : 1; }) == 0; }};
  for (const auto& firstWrite : writes) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> holders;
    for (const auto& draft : drafts) {
      const std::string path = directory.store().string() + draft.suffix;
      std::ofstream(path) << "draft";
      const timespec aMinuteAgo[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
      if (draft.old) {
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), aMinuteAgo, 0), 0);
      }
      if (!draft.held) continue;
      const pid_t holder = fork();
      if (holder == 0) {
        close(release[1]);
        const int file = open(path.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char byte = 0;
        if (file < 0 || fcntl(file, F_SETLK, &lock) != 0 || write(ready[1], "h", 1) != 1) _exit(1);
        _exit(read(release[0], &byte, 1) < 0 ? 1 : 0);  // until the test lets go
      }
      holders.push_back(holder);
      char byte = 0;
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
    }
    EXPECT_EQ(firstWrite(), 1);
    for (const auto& draft : drafts)
      EXPECT_EQ(fs::exists(directory.store().string() + draft.suffix), draft.stays) << draft.suffix;
    for (const int end : {ready[0], ready[1], release[1], release[0]}) close(end);
    for (const pid_t holder : holders) EXPECT_EQ(ReapWithin(holder, std::chrono::seconds(10)), 0);
    for (const auto& draft : drafts) fs::remove(directory.store().string() + draft.suffix);
  }
}

}  // namespace
