// SPDX-License-Identifier: MIT
// The Linux store under the conditions that need several processes, killed processes, another
// user. Each test works on a store file of its own.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Registry.h"
#include "settings/posix/StoreSeams.h"
#include "settings/posix/WriteLockHolder.h"
#include "support/ChildProcess.h"
#include "support/ScratchStore.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;
namespace reg = k7q::platform;

std::string IntegrityOf(const fs::path& store) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    result = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "failed";
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return result;
}

// Writes unique values until killed; a value is logged only after its write returned 1.
[[noreturn]] void WriteUntilKilled(int writer, int round, const fs::path& log) {
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  for (int sequence = 0;; ++sequence) {
    const std::string name = "w" + std::to_string(writer) + "r" + std::to_string(round) + "s" + std::to_string(sequence);
    const bool asText = sequence % 2 == 0;
    const auto number = static_cast<DWORD>(sequence * 7 + writer);
    const int written = asText ? K7QSetRegString(Wide(name), Wide(name + "-text"), K7Q_TEXT("Crash"), K7Q_TEXT("Values"), nullptr)
                               : K7QSetRegDWORD(Wide(name), number, K7Q_TEXT("Crash"), K7Q_TEXT("Values"), nullptr);
    if (written != 1) _exit(3);
    const std::string line = name + (asText ? " T\n" : " D " + std::to_string(number) + "\n");
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
  }
}

TEST(StoreCrash, EveryWriteThatReturnedSurvivesKilledWriters) {
  const ScratchStore directory;
  constexpr int kWriters = 4;
  constexpr int kRounds = 30;
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delay(1, 60);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
      const pid_t child = fork();
      if (child == 0) WriteUntilKilled(writer, round, directory.folder() / ("log" + std::to_string(writer)));
      writers.push_back(child);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    for (const pid_t writer : writers) {
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random) * 50));
      kill(writer, SIGKILL);
    }
    for (const pid_t writer : writers) {
      int status = 0;
      waitpid(writer, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "a writer stopped by itself (status " << WEXITSTATUS(status) << "): a call failed";
    }
  }

  ASSERT_EQ(IntegrityOf(directory.store()), "ok");
  int checked = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    std::istringstream log(FileBytes(directory.folder() / ("log" + std::to_string(writer))));
    std::string name, kind;
    while (log >> name >> kind) {
      if (kind == "T") {
        CString text;
        ASSERT_EQ(K7QGetRegString(Wide(name), text, K7Q_TEXT("Crash"), K7Q_TEXT("Values"), nullptr), 1) << name;
        EXPECT_EQ(Narrow(text), name + "-text");
      } else {
        DWORD expected = 0, number = 0;
        log >> expected;
        ASSERT_EQ(K7QGetRegDWORD(Wide(name), number, K7Q_TEXT("Crash"), K7Q_TEXT("Values"), nullptr), 1) << name;
        EXPECT_EQ(number, expected);
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, kRounds);  // the writers got their writes in, not only their starts
}

TEST(StoreConcurrency, ProcessesAndThreadsLoseNoWriteAndWaitOutContention) {
  const ScratchStore directory;
  constexpr int kProcesses = 8;
  constexpr int kThreads = 4;
  constexpr int kRounds = 24;
  constexpr int kShared = 4;
  const auto sharedName = [](int i) { return Wide("shared" + std::to_string(i % kShared)); };
  const auto group = [](int i) { return Wide("Group" + std::to_string(i % kShared)); };
  const auto mark = [](int process, int thread, int i) {
    return std::to_string(process) + "-" + std::to_string(thread) + "-" + std::to_string(i);
  };

  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = fork();
    if (child == 0) {
      std::atomic<int> failures{0};
      std::vector<std::thread> threads;
      for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
          const CString own = Wide("p" + std::to_string(process) + "t" + std::to_string(thread));
          for (int i = 0; i < kRounds; ++i) {
            DWORD read = 0;
            if (K7QSetRegDWORD(own, static_cast<DWORD>(i), K7Q_TEXT("Concurrency"), K7Q_TEXT("Own"), nullptr) != 1 ||
                K7QGetRegDWORD(own, read, K7Q_TEXT("Concurrency"), K7Q_TEXT("Own"), nullptr) != 1 ||
                read != static_cast<DWORD>(i))
              ++failures;
            // Shared names below keys that every process creates at once.
            if (K7QSetRegString(sharedName(i), Wide(mark(process, thread, i)), K7Q_TEXT("Concurrency"),
                                K7Q_TEXT("Shared"), group(i)) != 1)
              ++failures;
            CString other;
            K7QGetRegString(sharedName(i + 1), other, K7Q_TEXT("Concurrency"), K7Q_TEXT("Shared"), group(i + 1));
          }
        });
      }
      for (std::thread& thread : threads) thread.join();
      _exit(failures.load() == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a call failed or read back another value";
  }

  for (int process = 0; process < kProcesses; ++process) {
    for (int thread = 0; thread < kThreads; ++thread) {
      DWORD read = 0;
      const CString own = Wide("p" + std::to_string(process) + "t" + std::to_string(thread));
      ASSERT_EQ(K7QGetRegDWORD(own, read, K7Q_TEXT("Concurrency"), K7Q_TEXT("Own"), nullptr), 1);
      EXPECT_EQ(read, static_cast<DWORD>(kRounds - 1));
    }
  }
  // Each writer's last write to a shared name supersedes its earlier ones, so the stored value
  // must be the last write of some writer.
  for (int k = 0; k < kShared; ++k) {
    const int last = kRounds - kShared + k;
    std::set<std::string> finals;
    for (int process = 0; process < kProcesses; ++process)
      for (int thread = 0; thread < kThreads; ++thread) finals.insert(mark(process, thread, last));
    CString value;
    ASSERT_EQ(K7QGetRegString(sharedName(k), value, K7Q_TEXT("Concurrency"), K7Q_TEXT("Shared"), group(k)), 1);
    EXPECT_EQ(finals.count(Narrow(value)), 1u) << Narrow(value);
  }
  EXPECT_EQ(IntegrityOf(directory.store()), "ok");
}

TEST(StoreConcurrency, AReaderSeesAnotherProcesssWriteOnItsNextCall) {
  const ScratchStore directory;
  constexpr int kTurns = 300;
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Turn"), 0, K7Q_TEXT("Concurrency"), K7Q_TEXT("Turns"), nullptr), 1);
  int toWriter[2], toReader[2];
  ASSERT_EQ(pipe(toWriter), 0);
  ASSERT_EQ(pipe(toReader), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    // Only the reader keeps the other ends, so that its end is this process's end of input.
    close(toWriter[1]);
    close(toReader[0]);
    char go = 0;
    for (int turn = 1; turn <= kTurns && read(toWriter[0], &go, 1) == 1; ++turn) {
      if (K7QSetRegDWORD(K7Q_TEXT("Turn"), static_cast<DWORD>(turn), K7Q_TEXT("Concurrency"), K7Q_TEXT("Turns"),
                         nullptr) != 1)
        _exit(1);
      if (write(toReader[1], &go, 1) != 1) _exit(2);
    }
    _exit(0);
  }
  close(toWriter[0]);
  close(toReader[1]);
  for (int turn = 1; turn <= kTurns; ++turn) {
    DWORD seen = 0;
    // Read twice, so that the second read may be answered from what the first one saw.
    for (int again = 0; again < 2; ++again) {
      ASSERT_EQ(K7QGetRegDWORD(K7Q_TEXT("Turn"), seen, K7Q_TEXT("Concurrency"), K7Q_TEXT("Turns"), nullptr), 1);
      ASSERT_EQ(seen, static_cast<DWORD>(turn - 1));
    }
    char go = 'w';
    ASSERT_EQ(write(toWriter[1], &go, 1), 1);
    ASSERT_EQ(read(toReader[0], &go, 1), 1);
  }
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DWORD last = 0;
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("Turn"), last, K7Q_TEXT("Concurrency"), K7Q_TEXT("Turns"), nullptr), 1);
  EXPECT_EQ(last, static_cast<DWORD>(kTurns));
  close(toWriter[1]);
  close(toReader[0]);
}

// The folder's names, each with its owner and a digest of its bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> listing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    listing[entry.path().filename()] = "owner " + std::to_string(info.st_uid) + ", bytes " +
                                       std::to_string(std::hash<std::string>{}(FileBytes(entry.path())));
  }
  return listing;
}

// Runs `checks` as an unprivileged user when the test runs as root; answers how many failed.
int AsAnotherUser(const std::function<int()>& checks) {
  if (geteuid() == 0 && !BecomeNobody()) return 100;
  return checks();
}

// What another user finds in a store that root wrote; answers how many checks failed.
int ChecksWithoutWritePermission() {
  int failed = 0;
  CString text(K7Q_TEXT("kept"));
  DWORD number = 9;
  failed += K7QGetRegString(K7Q_TEXT("Name"), text, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr) != 1;
  failed += Narrow(text) != "stored";
  failed += K7QGetRegDWORD(K7Q_TEXT("Number"), number, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr) != 1;
  failed += number != 1;
  // An absent value still answers 0 and leaves the outputs as the functions promise.
  failed += K7QGetRegDWORD(K7Q_TEXT("Absent"), number, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr) != 0;
  failed += number != 0;
  failed += K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("changed"), K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr) != 0;
  failed += K7QSetRegDWORD(K7Q_TEXT("Number"), 2, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr) != 0;
  failed += K7QSetRegDWORD(K7Q_TEXT("Number"), 2, K7Q_TEXT("ReadOnly"), K7Q_TEXT("New"), nullptr) != 0;
  // Asking for write access is refused, as Windows refuses it on a key the caller may only read.
  reg::RegistryKey key{};
  failed += reg::RegistryOpenKey(reg::kLocalMachine, K7Q_TEXT("SOFTWARE\\Zelmora\\ReadOnly\\Store"), reg::kKeyReadWrite,
                                 &key) != reg::kRegistryAccessDenied;
  return failed;
}

TEST(StoreAccess, AnotherUserReadsWhatRootWroteAndCannotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("stored"), K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 1, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Store"), nullptr), 1);

  struct {
    const char* what;
    mode_t file;
    mode_t folder;
  } const cases[] = {{"file and folder read-only", 0644, 0755},
                     {"folder read-only", 0666, 0755},
                     {"folder open to all, file read-only", 0644, 01777}};
  for (const auto& c : cases) {
    chmod(directory.store().c_str(), c.file);
    chmod(directory.folder().c_str(), c.folder);
    const auto before = Listing(directory.folder());
    LetGoOfTheStore();
    EXPECT_EQ(InChild([] { return AsAnotherUser(ChecksWithoutWritePermission); }), 0) << c.what;
    EXPECT_EQ(Listing(directory.folder()), before) << c.what << ": the reader made or changed a file";
  }
  chmod(directory.folder().c_str(), 0755);
}

// A value the writer below stores: its round, as text and as number.
std::string RoundText(DWORD round) { return "round " + std::to_string(round); }

TEST(StoreAccess, AnotherUserReadsOnlyWrittenValuesWhileRootWrites) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Text"), Wide(RoundText(0)), K7Q_TEXT("ReadOnly"), K7Q_TEXT("Busy"), nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 0, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Busy"), nullptr), 1);
  // The rounds the writer has begun and has been answered 1 for, shared with the reader.
  auto* const rounds = static_cast<std::atomic<DWORD>*>(
      mmap(nullptr, 2 * sizeof(std::atomic<DWORD>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(rounds, MAP_FAILED);
  std::atomic<DWORD>& begun = rounds[0];
  std::atomic<DWORD>& answered = rounds[1];
  begun = 0;
  answered = 0;
  constexpr DWORD kRounds = 1000;

  LetGoOfTheStore();
  const pid_t reader = fork();
  if (reader == 0) {
    if (!BecomeNobody()) _exit(100);
    int failed = 0, reads = 0, afterTheLast = 0;
    for (DWORD seen = 0; seen < kRounds; ++reads) {
      if (answered.load() == kRounds && ++afterTheLast > 100) {
        ++failed;  // the last write answered 1 long ago, and is still not read
        break;
      }
      // Every value read is one the writer wrote, and none older than the last write answered 1.
      const DWORD oldest = answered.load();
      CString text;
      DWORD number = 0;
      const bool gotText = K7QGetRegString(K7Q_TEXT("Text"), text, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Busy"), nullptr) == 1;
      const bool gotNumber = K7QGetRegDWORD(K7Q_TEXT("Number"), number, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Busy"), nullptr) == 1;
      const DWORD newest = begun.load();
      const std::string read = Narrow(text);
      const DWORD textRound = static_cast<DWORD>(std::strtoul(read.c_str() + std::min<std::size_t>(6, read.size()), nullptr, 10));
      if (!gotText || !gotNumber || read != RoundText(textRound) || textRound < oldest || textRound > newest ||
          number < oldest || number > newest) {
        if (++failed < 5) std::fprintf(stderr, "read %s / %u between rounds %u and %u\n", read.c_str(), number, oldest, newest);
      }
      seen = number;
    }
    _exit(failed == 0 && reads > 0 ? 0 : 1);
  }
  int failedWrites = 0;
  for (DWORD round = 1; round <= kRounds; ++round) {
    begun = round;
    failedWrites += K7QSetRegString(K7Q_TEXT("Text"), Wide(RoundText(round)), K7Q_TEXT("ReadOnly"), K7Q_TEXT("Busy"), nullptr) != 1;
    failedWrites += K7QSetRegDWORD(K7Q_TEXT("Number"), round, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Busy"), nullptr) != 1;
    answered = round;
  }
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_EQ(failedWrites, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user read a value never written, or a stale one";
  munmap(rounds, 2 * sizeof(std::atomic<DWORD>));
}

TEST(StoreAccess, AnotherUserSeesEveryCommitOfWritersThatCameAfterIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
  const ScratchStore directory;
  constexpr DWORD kTurns = 40;
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Turn"), 0, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Turns"), nullptr), 1);
  // The reader connects while no writer has the store open, the state in which SQLite gives it no
  // shared wal-index; every other writer below comes anew to a store nobody writes.
  LetGoOfTheStore();
  int toWriter[2], toReader[2];
  ASSERT_EQ(pipe(toWriter), 0);
  ASSERT_EQ(pipe(toReader), 0);
  const pid_t reader = fork();
  if (reader == 0) {
    close(toWriter[0]);
    close(toReader[1]);
    if (!BecomeNobody()) _exit(100);
    char go = 'r';
    for (DWORD turn = 0;; ++turn) {
      // Twice, so that the second read may be answered from what the first one saw.
      for (int again = 0; again < 2; ++again) {
        DWORD seen = kTurns + 1;
        // After the -shm was replaced, within the recheck of the store's files.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(turn == kTurns ? 1 : 0);
        while (K7QGetRegDWORD(K7Q_TEXT("Turn"), seen, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Turns"), nullptr) == 1 &&
               seen != turn && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (seen != turn) {
          std::fprintf(stderr, "turn %u: read %u\n", turn, seen);
          _exit(2);
        }
      }
      if (turn == kTurns) _exit(0);
      if (write(toWriter[1], &go, 1) != 1 || read(toReader[0], &go, 1) != 1) _exit(3);
    }
  }
  close(toWriter[1]);
  close(toReader[0]);
  int failedWrites = 0;
  char go = 0;
  for (DWORD turn = 1; turn <= kTurns && read(toWriter[0], &go, 1) == 1; ++turn) {
    // Last, the -shm is removed while no writer has the store open: the writer makes another, and
    // the reader follows it there.
    if (turn == kTurns) fs::remove(directory.store().string() + "-shm");
    failedWrites += K7QSetRegDWORD(K7Q_TEXT("Turn"), turn, K7Q_TEXT("ReadOnly"), K7Q_TEXT("Turns"), nullptr) != 1;
    if (turn % 2 == 1) LetGoOfTheStore();
    ASSERT_EQ(write(toReader[1], &go, 1), 1);
  }
  int status = 0;
  waitpid(reader, &status, 0);
  close(toWriter[0]);
  close(toReader[1]);
  EXPECT_EQ(failedWrites, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user missed a commit";
}

// SQLite's lock held by a writer stopped inside its commit: writes wait for it, as they would for
// any commit, and reads do not.
TEST(StoreConcurrency, AReadAnswersWhileAWriteOfItsProcessWaitsForAWriterStoppedInItsCommit) {
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 1, K7Q_TEXT("Waiting"), K7Q_TEXT("Reads"), nullptr), 1);
  WriteLockHolder holder(directory.store());
  kill(holder.Pid(), SIGSTOP);
  std::atomic<bool> written{false};
  std::thread writer([&] {
    EXPECT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 2, K7Q_TEXT("Waiting"), K7Q_TEXT("Reads"), nullptr), 1);
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the write is waiting
  // The committed value, while the write still waits: the lock is only let go after this read.
  DWORD number = 0;
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("Number"), number, K7Q_TEXT("Waiting"), K7Q_TEXT("Reads"), nullptr), 1);
  EXPECT_EQ(number, 1u);
  EXPECT_FALSE(written.load()) << "the write did not wait for the lock";
  holder.Release();
  writer.join();
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("Number"), number, K7Q_TEXT("Waiting"), K7Q_TEXT("Reads"), nullptr), 1);
  EXPECT_EQ(number, 2u);
}

// The names as the store holds them, in the order `sql` gives them, read past the registry
// functions, which do not show them.
std::vector<std::string> StoredNamesInOrder(const fs::path& store, const char* sql) {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = static_cast<const WCHAR*>(sqlite3_column_blob(statement, 0));
    names.push_back(Narrow(CString(text, sqlite3_column_bytes(statement, 0) / static_cast<int>(sizeof(WCHAR)))));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return names;
}

std::set<std::string> StoredNames(const fs::path& store, const char* sql) {
  const std::vector<std::string> names = StoredNamesInOrder(store, sql);
  return {names.begin(), names.end()};
}

// The writers' numbers in the order their keys were made: a key's id is handed out in the
// transaction that makes it, so the ids follow the order in which the writes committed.
std::string KeysInCommitOrder(const fs::path& store) {
  std::string order;
  // "W1" to "W6", two UTF-16 units each.
  for (const std::string& name : StoredNamesInOrder(store, "SELECT name FROM registry_keys WHERE length(name) = 4 ORDER BY id"))
    order += name.substr(1);
  return order;
}

TEST(StoreConcurrency, WaitingWritersAreServedInTheOrderTheyCame) {
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 0, K7Q_TEXT("Waiting"), K7Q_TEXT("Order"), nullptr), 1);
  WriteLockHolder holder(directory.store());
  constexpr int kWriters = 6;
  std::vector<pid_t> writers;
  for (int writer = 1; writer <= kWriters; ++writer) {
    const pid_t child = fork();
    if (child == 0) {
      // A key of its own, made in the write's turn.
      const CString key = Wide("W" + std::to_string(writer));
      _exit(K7QSetRegDWORD(K7Q_TEXT("Number"), static_cast<DWORD>(writer), K7Q_TEXT("Waiting"), K7Q_TEXT("Order"), key) == 1
                ? 0
                : 1);
    }
    writers.push_back(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // queued before the next comes
  }
  holder.Release();
  for (const pid_t writer : writers) {
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(KeysInCommitOrder(directory.store()), "123456");
}

// A waiter stopped or killed while it waits: the writers that run are served in the order they
// came, none of them waiting for it (they would answer 0 after the whole wait), and a stopped one
// still gets its write in once it runs again.
TEST(StoreConcurrency, AStoppedOrKilledWaiterHoldsUpNoOtherWriter) {
  const struct {
    const char* what;
    int victim;
    int signal;
    const char* order;
  } cases[] = {
      {"the first waiter stopped: its turn comes while it is stopped", 1, SIGSTOP, "2341"},
      {"a waiter behind another stopped", 2, SIGSTOP, "1342"},
      {"the first waiter killed", 1, SIGKILL, "234"},
      {"a waiter behind another killed", 2, SIGKILL, "134"},
  };
  constexpr int kWriters = 4;
  for (const auto& c : cases) {
    const ScratchStore directory;
    ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 0, K7Q_TEXT("Waiting"), K7Q_TEXT("Order"), nullptr), 1);
    WriteLockHolder holder(directory.store());
    std::vector<pid_t> writers;
    for (int writer = 1; writer <= kWriters; ++writer) {
      const pid_t child = fork();
      if (child == 0) {
        const CString key = Wide("W" + std::to_string(writer));
        _exit(K7QSetRegDWORD(K7Q_TEXT("Number"), static_cast<DWORD>(writer), K7Q_TEXT("Waiting"), K7Q_TEXT("Order"),
                             key) == 1
                  ? 0
                  : 1);
      }
      writers.push_back(child);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // queued before the next comes
    }
    const pid_t victim = writers[static_cast<std::size_t>(c.victim - 1)];
    kill(victim, c.signal);
    holder.Release();
    for (const pid_t writer : writers) {
      if (writer == victim) continue;
      int status = 0;
      waitpid(writer, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": a writer waited for the stopped one";
    }
    if (c.signal == SIGSTOP) kill(victim, SIGCONT);
    int status = 0;
    waitpid(victim, &status, 0);
    EXPECT_EQ(c.signal == SIGSTOP ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : WIFSIGNALED(status), true) << c.what;
    EXPECT_EQ(KeysInCommitOrder(directory.store()), c.order) << c.what;
  }
}

TEST(StoreLocation, TheFirstWriteMakesTheFolderAndTheFile) {
  ScratchStore directory;
  const fs::path nested = directory.folder() / "machine" / "k7q" / "registry.db";
  directory.Use(nested);
  CString text;
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Name"), text, K7Q_TEXT("Where"), K7Q_TEXT("Now"), nullptr), 0);
  EXPECT_FALSE(fs::exists(directory.folder() / "machine"));
  EXPECT_EQ(K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("here"), K7Q_TEXT("Where"), K7Q_TEXT("Now"), nullptr), 1);
  EXPECT_TRUE(fs::exists(nested));
}

// Programs and tests point the library at another store between calls: each change of the
// variable, however made, reaches the very next read, also one the cache would answer and while
// no recheck of the store file is due.
TEST(StoreLocation, EachChangeOfTheVariableReachesTheNextRead) {
  ScratchStore directory;
  const std::string first = (directory.folder() / "first.db").string();
  const std::string second = (directory.folder() / "other.db").string();
  directory.Use(first);
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Which"), K7Q_TEXT("first"), K7Q_TEXT("Where"), K7Q_TEXT("Variable"), nullptr), 1);
  directory.Use(second);
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Which"), K7Q_TEXT("second"), K7Q_TEXT("Where"), K7Q_TEXT("Variable"), nullptr), 1);
  ASSERT_EQ(first.size(), second.size());  // so that one buffer given to putenv can name either
  const auto read = [] {
    CString text;
    std::string found = "-";
    // Twice: the second read is answered from what the first kept.
    for (int i = 0; i < 2; ++i)
      found = K7QGetRegString(K7Q_TEXT("Which"), text, K7Q_TEXT("Where"), K7Q_TEXT("Variable"), nullptr) == 1
                  ? Narrow(text) : "-";
    return found;
  };
  const k7q::test::ScopedStoreClock clock;
  setenv("K7QCOMMON_REGISTRY", first.c_str(), 1);
  EXPECT_EQ(read(), "first");
  setenv("K7QCOMMON_REGISTRY", second.c_str(), 1);
  EXPECT_EQ(read(), "second");
  static std::string entry;  // the environment holds it until the variable is set anew
  entry = "K7QCOMMON_REGISTRY=" + first;
  putenv(entry.data());
  EXPECT_EQ(read(), "first");
  entry.replace(entry.size() - first.size(), second.size(), second);
  EXPECT_EQ(read(), "second") << "the putenv buffer changed in place";
  unsetenv("K7QCOMMON_REGISTRY");
  EXPECT_EQ(read(), "-") << "the machine's store has no such value";
  setenv("K7QCOMMON_UNRELATED", "1", 1);  // the end of the environment moves
  setenv("K7QCOMMON_REGISTRY", first.c_str(), 1);
  EXPECT_EQ(read(), "first");
  unsetenv("K7QCOMMON_UNRELATED");
  EXPECT_EQ(read(), "first");
  setenv("K7QCOMMON_REGISTRY", second.c_str(), 1);
  EXPECT_EQ(read(), "second");
}

TEST(StoreText, TextStoredWithoutItsTerminatorFailsToRead) {
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Whole"), K7Q_TEXT("ab"), K7Q_TEXT("Text"), K7Q_TEXT("Forms"), nullptr), 1);
  reg::RegistryKey key{};
  ASSERT_EQ(reg::RegistryOpenKey(reg::kLocalMachine, K7Q_TEXT("SOFTWARE\\Zelmora\\Text\\Forms"), reg::kKeyReadWrite, &key),
            reg::kRegistrySuccess);
  // This store hands back the bytes as they were stored; it adds no terminator.
  EXPECT_EQ(reg::RegistrySetValue(key, K7Q_TEXT("Cut"), reg::kRegistryText,
                                  reinterpret_cast<const unsigned char*>(K7Q_TEXT("ab")), 2 * sizeof(WCHAR)),
            reg::kRegistrySuccess);
  reg::RegistryCloseKey(key);
  CString text(K7Q_TEXT("kept"));
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Cut"), text, K7Q_TEXT("Text"), K7Q_TEXT("Forms"), nullptr), 0);
  EXPECT_EQ(Narrow(text), "kept");
}

TEST(StoreNames, KeysAndValuesKeepTheSpellingTheyWereCreatedWith) {
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("MixedName"), 1, K7Q_TEXT("Spelled"), K7Q_TEXT("Once"), nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("MIXEDNAME"), 2, K7Q_TEXT("SPELLED"), K7Q_TEXT("ONCE"), nullptr), 1);
  EXPECT_EQ(StoredNames(directory.store(), "SELECT name FROM registry_values"), std::set<std::string>{"MixedName"});
  EXPECT_EQ(StoredNames(directory.store(), "SELECT name FROM registry_keys"),
            (std::set<std::string>{"SOFTWARE", "Zelmora", "Spelled", "Once"}));
  DWORD number = 0;
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("mixedname"), number, K7Q_TEXT("spelled"), K7Q_TEXT("once"), nullptr), 1);
  EXPECT_EQ(number, 2u);
}

// Runs one statement on the store past the library; the texts are bound, in order, as names are
// stored (UTF-16 blobs).
void RunOnStore(const fs::path& store, const std::string& sql, const std::vector<std::string>& names = {}) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const CString name = Wide(names[i]);
    sqlite3_bind_blob(statement, static_cast<int>(i + 1), name.GetString(),
                      name.GetLength() * static_cast<int>(sizeof(WCHAR)), SQLITE_TRANSIENT);
  }
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sql;
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

int StoreVersion(const fs::path& store) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
  const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return version;
}

// Makes the store one of the legacy fold version: each name given gets the folded form given
// beside it.
void MakeLegacyFoldStore(const fs::path& store, const std::vector<std::pair<std::string, std::string>>& legacyFolded) {
  for (const char* table : {"registry_keys", "registry_values"})
    for (const auto& [name, folded] : legacyFolded)
      RunOnStore(store, std::string("UPDATE ") + table + " SET folded = ?2 WHERE name = ?1", {name, folded});
  RunOnStore(store, "PRAGMA user_version=0");
}

// What a value name finds below a key path: its number, or -1.
long long Found(const std::string& keyPath, const std::string& name) {
  reg::RegistryKey key{};
  if (reg::RegistryOpenKey(reg::kLocalMachine, Wide(keyPath), reg::kKeyRead, &key) != reg::kRegistrySuccess) return -1;
  DWORD number = 0, size = sizeof number;
  const LONG status =
      reg::RegistryQueryValue(key, Wide(name), nullptr, reinterpret_cast<unsigned char*>(&number), &size);
  reg::RegistryCloseKey(key);
  return status == reg::kRegistrySuccess ? static_cast<long long>(number) : -1;
}

// Each case: a key path, a value name and what it finds.
struct Lookup {
  const char* key;
  const char* name;
  long long found;
};

int FailedLookups(const std::vector<Lookup>& lookups) {
  int failed = 0;
  for (const Lookup& lookup : lookups) failed += Found(lookup.key, lookup.name) != lookup.found;
  return failed;
}

TEST(FoldVersion, AStoreOfTheLegacyFoldIsReadByItUntilAWriterFoldsItsNamesAnew) {
  const ScratchStore directory;
  // Armenian capitals are letters the legacy fold did not know; it took I with dot above for dotless i.
  for (const auto& [name, number] : {std::pair{"Ա", 1u}, std::pair{"İ", 2u}, std::pair{"Volume", 3u}})
    ASSERT_EQ(K7QSetRegDWORD(Wide(name), number, K7Q_TEXT("Age"), Wide("Ք"), nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Dot"), 4, K7Q_TEXT("Age"), Wide("İ"), nullptr), 1);
  EXPECT_EQ(StoreVersion(directory.store()), 1);
  MakeLegacyFoldStore(directory.store(), {{"Ք", "Ք"}, {"Ա", "Ա"}, {"İ", "ı"}, {"Volume", "volume"}});
  chmod(directory.store().c_str(), 0644);
  const std::string before = FileBytes(directory.store());

  const std::string key = "SOFTWARE\\Zelmora\\Age\\Ք", lowerKey = "SOFTWARE\\Zelmora\\age\\ք";
  const std::vector<Lookup> byFirstFold = {
      {key.c_str(), "Ա", 1},      {key.c_str(), "ա", -1},
      {key.c_str(), "ı", 2},      {key.c_str(), "VOLUME", 3},
      {lowerKey.c_str(), "Volume", -1}, {"SOFTWARE\\Zelmora\\Age\\ı", "Dot", 4}};
  EXPECT_EQ(InChild([&] { return AsAnotherUser([&] { return FailedLookups(byFirstFold); }); }), 0);
  // This process stays connected while another one folds the names anew.
  EXPECT_EQ(FailedLookups(byFirstFold), 0);
  EXPECT_EQ(FileBytes(directory.store()), before);
  EXPECT_EQ(StoreVersion(directory.store()), 0);

  // The first write of a process folds the names anew; readers follow at once.
  const auto writeThenLookUp = [&](const std::vector<Lookup>& lookups) {
    return (K7QSetRegDWORD(K7Q_TEXT("Touch"), 1, K7Q_TEXT("Age"), K7Q_TEXT("Other"), nullptr) != 1) +
           FailedLookups(lookups);
  };
  const std::vector<Lookup> byRegistryFold = {
      {lowerKey.c_str(), "ա", 1}, {lowerKey.c_str(), "ı", -1}, {lowerKey.c_str(), "İ", 2}, {key.c_str(), "volume", 3},
      {"SOFTWARE\\Zelmora\\Age\\ı", "Dot", -1}, {"SOFTWARE\\Zelmora\\Age\\İ", "Dot", 4}};
  EXPECT_EQ(InChild([&] { return writeThenLookUp(byRegistryFold); }), 0);
  EXPECT_EQ(StoreVersion(directory.store()), 1);
  EXPECT_EQ(InChild([&] { return AsAnotherUser([&] { return FailedLookups(byRegistryFold); }); }), 0);
  EXPECT_EQ(FailedLookups(byRegistryFold), 0);
  EXPECT_EQ(StoredNames(directory.store(), "SELECT name FROM registry_values"),
            (std::set<std::string>{"Ա", "İ", "Volume", "Dot", "Touch"}));
}

TEST(FoldVersion, AStoreWhoseNamesTheRegistrysFoldWouldMergeKeepsTheLegacyFold) {
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegDWORD(Wide("Ա"), 1, K7Q_TEXT("Age"), K7Q_TEXT("Pair"), nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(Wide("Բ"), 2, K7Q_TEXT("Age"), K7Q_TEXT("Pair"), nullptr), 1);
  // Two values that only letter case tells apart, as the legacy fold allowed.
  MakeLegacyFoldStore(directory.store(), {{"Ա", "Ա"}});
  RunOnStore(directory.store(), "UPDATE registry_values SET name = ?2, folded = ?2 WHERE name = ?1", {"Բ", "ա"});

  const std::string key = "SOFTWARE\\Zelmora\\Age\\Pair";
  EXPECT_EQ(InChild([&] {
              int failed = FailedLookups({{key.c_str(), "Ա", 1}, {key.c_str(), "ա", 2}});
              failed += K7QSetRegDWORD(Wide("ա"), 5, K7Q_TEXT("Age"), K7Q_TEXT("Pair"), nullptr) != 1;
              return failed + FailedLookups({{key.c_str(), "Ա", 1}, {key.c_str(), "ա", 5}});
            }),
            0);
  EXPECT_EQ(StoreVersion(directory.store()), 0);
}

// A store that keeps a rollback journal (one made before stores kept a log) is written as it is:
// each write answers 1 and reads back in another process, and no log is made beside the store.
TEST(StoreJournal, AStoreWithARollbackJournalTakesEveryWrite) {
  const ScratchStore directory;
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 1, K7Q_TEXT("Journal"), K7Q_TEXT("Key"), nullptr), 1);
  LetGoOfTheStore();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(directory.store().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  for (DWORD n = 2; n <= 4; ++n) {
    EXPECT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), n, K7Q_TEXT("Journal"), K7Q_TEXT("Key"), nullptr), 1);
    EXPECT_EQ(InChild([&] {
                DWORD number = 0;
                return K7QGetRegDWORD(K7Q_TEXT("Number"), number, K7Q_TEXT("Journal"), K7Q_TEXT("Key"), nullptr) == 1 &&
                               number == n
                           ? 0
                           : 1;
              }),
              0)
        << n;
  }
  EXPECT_FALSE(fs::exists(directory.store().string() + "-wal"));
}

}  // namespace
