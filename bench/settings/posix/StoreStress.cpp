// SPDX-License-Identifier: MIT
// The Linux store under process faults: what a write and a read of another process answer, and how
// long they take, while a writer is stopped, killed or forked, while the files beside the store are
// damaged, and on the first use of a store by many processes at once; and that no write answered 1
// was lost. This process never calls the library itself: every caller is a child forked from it,
// so that none inherits SQLite's state for the store.
// Usage: store_stress [faults|stopped|first|all] [SECONDS a writer stays stopped, default 60]
//        store_stress writers COUNT SECONDS   (how evenly COUNT writer processes share the store)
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
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchStore.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Every value written here lives under this one pair of levels, so the names alone ("seed",
// "bg12", "w3") keep the tests' values apart.
const WCHAR* const kLevel1 = K7Q_TEXT("Stress");
const WCHAR* const kLevel2 = K7Q_TEXT("Faults");

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Pause(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }

// Memory that this process and its children share, for what the children answer.
template <typename T>
T* Shared(std::size_t count = 1) {
  // Anonymous shared memory stays common to parent and child across fork, while ordinary memory is
  // copied, so a result stored elsewhere by a child would not be seen here. It has to be mapped
  // before the fork that uses it. An atomic placed here must be lock-free, since a lock kept in
  // each process's own memory would not hold off the others.
  void* memory = mmap(nullptr, sizeof(T) * count, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) std::abort();
  // The trailing parentheses run the members' initializers, so a fresh Timed starts at answer -1
  // and a fresh counter at 0, before a child has run.
  return new (memory) T[count]();
}

// Runs `body` in a child and makes its result the exit status. _exit skips exit handlers, static
// destructors and the flush of stdio, so output that this process had buffered at the fork is not
// printed a second time by the child.
pid_t Fork(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  return child;
}

// The answer 1 is what the tests count as stored; any other answer counts as refused.
int Write(const std::string& name, DWORD value) {
  return K7QSetRegDWORD(Wide(name), value, kLevel1, kLevel2, nullptr);
}
int Read(const std::string& name, DWORD& value) {
  return K7QGetRegDWORD(Wide(name), value, kLevel1, kLevel2, nullptr);
}

// A call's answer and its time.
struct Timed {
  int answer = -1;  // -1: no answer (the caller hung or died)
  double ms = 0;
};

// One write and, beside it in another process, one read, each timed.
struct Probe {
  Timed write, read;
};

// Starts both callers before waiting for either, so the read runs beside the write and not after
// it. The reader asks for "seed", so Seed must have run on this store first. `tag` gives each
// test's probe a name of its own.
Probe RunProbe(const std::string& tag) {
  auto* answers = Shared<Timed>(2);
  const pid_t writer = Fork([&] {
    const auto start = Clock::now();
    answers[0].answer = Write("probe-" + tag, 7);
    answers[0].ms = MsSince(start);
    return 0;
  });
  const pid_t reader = Fork([&] {
    DWORD value = 0;
    const auto start = Clock::now();
    answers[1].answer = Read("seed", value);
    answers[1].ms = MsSince(start);
    return 0;
  });
  // The answers are copied only after both waits. A child that stored no answer leaves the -1 its
  // slot began with, which AnswerText prints as "none".
  ReapWithin(writer, std::chrono::seconds(30));
  ReapWithin(reader, std::chrono::seconds(30));
  const Probe probe{answers[0], answers[1]};
  munmap(answers, sizeof(Timed) * 2);
  return probe;
}

// A program outside the library holding SQLite's write lock on the store, in the middle of a
// transaction, until it is let go.
class LockHolder {
 public:
  // Returns once the child reports that it holds the lock, so whatever the caller starts next
  // meets a locked store. Seed must come first: the store is opened without the flag that creates
  // it, and the INSERT needs its table.
  explicit LockHolder(const fs::path& store) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) std::abort();
    pid_ = Fork([&] {
      sqlite3* db = nullptr;
      char byte = 'h';
      // BEGIN IMMEDIATE takes the write lock at once and not at the first change; the INSERT then
      // leaves the transaction with something uncommitted. The byte goes out only when both have
      // succeeded.
      if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
          sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO registry_keys(parent, folded, name) VALUES(-1, x'00', x'00')",
                       nullptr, nullptr, nullptr) != SQLITE_OK ||
          write(ready[1], &byte, 1) != 1)
        return 1;
      // The child sleeps here, holding the lock, until Release writes its byte. The ROLLBACK then
      // drops the row, so holding the lock leaves no change in the store.
      if (read(release_[0], &byte, 1) != 1) return 2;
      return sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 3;
    });
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) std::fprintf(stderr, "the lock holder did not start\n");
    close(ready[0]);
    close(ready[1]);
  }
  ~LockHolder() { Release(); }
  pid_t Pid() const { return pid_; }
  // Can be called more than once: pid_ becomes -1 the first time, so the destructor does nothing
  // after an explicit Release. A holder stopped by a signal must be continued first, because it
  // cannot read the byte while stopped.
  void Release() {
    if (pid_ < 0) return;
    const char byte = 'r';
    // If the byte cannot be delivered, the holder is killed instead; the system then drops its
    // file locks, and SQLite discards the unfinished transaction.
    if (write(release_[1], &byte, 1) != 1) kill(pid_, SIGKILL);
    ReapWithin(pid_);
    close(release_[0]);
    close(release_[1]);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2]{};
};

// One write in a process of its own, started now; its answer is there once it ends.
class QueuedWriter {
 public:
  // The shared slot is mapped in the initializer list, before the body forks, so parent and child
  // use the same one.
  explicit QueuedWriter(const std::string& name) : answer_(Shared<Timed>()) {
    pid_ = Fork([&] {
      const auto start = Clock::now();
      answer_->answer = Write(name, 1);
      answer_->ms = MsSince(start);
      return 0;
    });
  }
  ~QueuedWriter() { munmap(answer_, sizeof(Timed)); }
  pid_t Pid() const { return pid_; }
  // Waits for the child before copying its answer. A writer stopped with SIGSTOP has to get
  // SIGCONT before this call, as it cannot end while stopped. Call it before the object goes away,
  // since the destructor only unmaps the slot and does not wait.
  Timed Finish() {
    ReapWithin(pid_);
    return *answer_;
  }

 private:
  pid_t pid_;
  Timed* answer_;
};

// A writer that writes numbered values until stopped, counting what answered 1 and 0; what
// answered 1 is later looked for.
class BackgroundWriter {
 public:
  // Both shared arrays exist before Start forks: counts_ from this list, acknowledged_ from its
  // own initializer. The destructor only unmaps them; the child is ended by Kill, which Lost
  // calls.
  BackgroundWriter() : counts_(Shared<std::atomic<long>>(2)) { Start(); }
  ~BackgroundWriter() {
    munmap(counts_, sizeof(std::atomic<long>) * 2);
    munmap(acknowledged_, sizeof(long) * kKept);
  }
  void Start() {
    pid_ = Fork([this] {
      // Numbering goes on from what is already counted, so a restart reuses no counted number:
      // after 10 acknowledged and 2 refused writes it begins at 12. If the kill fell between a
      // write and its count, the same number is written again with the same value, which does no
      // harm.
      for (long n = counts_[0] + counts_[1];; ++n) {
        // A number is counted as acknowledged only after it answered 1, in order.
        if (Write("bg" + std::to_string(n), static_cast<DWORD>(n)) == 1)
          acknowledged_[n % kKept] = n, ++counts_[0];
        else
          ++counts_[1];
      }
      return 0;
    });
  }
  // SIGKILL gives the writer no chance to finish or clean up, so it may die at any point of a
  // write. Waiting for it before returning means that Start never runs beside the old writer, and
  // that the counts no longer change.
  void Kill() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    ReapWithin(pid_);
    pid_ = -1;
  }
  long Refused() const { return counts_[1]; }
  // The number of the write in flight now: from here on, the damage done now may not take it.
  long Now() const { return counts_[0] + counts_[1]; }
  // How many values numbered from `first` on that answered 1 are not in the store, as a new
  // process reads it.
  long Lost(long first = 0) {
    // Stopping the writer first fixes the total, so repeated calls look through the same numbers.
    // Afterwards the writer stays stopped until Start is called.
    Kill();
    auto* lost = Shared<std::atomic<long>>();
    const long total = counts_[0] + counts_[1];
    ReapWithin(Fork([&] {
      for (long n = first; n < total; ++n) {
        DWORD value = 0;
        // A value counts as found only if it also holds its own number, so a wrong value under the
        // right name is a loss too.
        const bool found = Read("bg" + std::to_string(n), value) == 1 && value == static_cast<DWORD>(n);
        // Refused writes are not looked for; the first kAcknowledged answers are all kept.
        if (!found && n < kKept && acknowledged_[n] == n) ++*lost;
      }
      return 0;
    }));
    const long result = *lost;
    munmap(lost, sizeof(std::atomic<long>));
    return result;
  }

 private:
  static constexpr long kKept = 1 << 20;
  pid_t pid_ = -1;
  std::atomic<long>* counts_;
  // Filled with -1 because 0 is a real number: in zeroed memory, a refused write number 0 would
  // look acknowledged.
  long* acknowledged_ = [] {
    long* kept = Shared<long>(kKept);
    std::fill(kept, kept + kKept, -1L);
    return kept;
  }();
};

// Creates the store and the value that the probes read, in a child like every other call.
// LockHolder depends on it having run.
void Seed() {
  ReapWithin(Fork([] { return Write("seed", 1) == 1 ? 0 : 1; }));
}

std::string AnswerText(const Timed& timed) {
  // Both forms are 18 characters wide, 8 for the answer, a space and 9 for the time, to stand
  // under the headings that main prints.
  char text[32];
  if (timed.answer < 0)
    std::snprintf(text, sizeof text, "%8s %9s", "none", "-");
  else
    std::snprintf(text, sizeof text, "%8d %9.1f", timed.answer, timed.ms);
  return text;
}

void PrintRow(const char* fault, const Probe& probe, const std::string& lost, const std::string& note) {
  std::printf("%-28s %s %s %6s  %s\n", fault, AnswerText(probe.write).c_str(), AnswerText(probe.read).c_str(),
              lost.c_str(), note.c_str());
  // Flushed row by row, so that finished rows show even when the output goes to a pipe and a later
  // test takes long.
  std::fflush(stdout);
}

std::string QueueState(const fs::path& store) {
  struct stat info {};
  const fs::path queue = store.string() + "-queue";
  // lstat looks at the name itself. With stat, a link put in place of the queue would be reported
  // as the regular file it points to.
  if (lstat(queue.c_str(), &info) != 0) return "queue file: none";
  char text[64];
  // The mask removes the file type and keeps the permission bits: mode 0100644 prints as 0644.
  std::snprintf(text, sizeof text, "queue file: %s %04o", S_ISREG(info.st_mode) ? "regular" : "other",
                static_cast<unsigned>(info.st_mode & 07777));
  return text;
}

// The stopped, killed and forked writers.
void ProcessFaults() {
  {
    const ScratchStore store;
    Seed();
    LockHolder holder(store.store());
    // Both writers start while the lock is held, so neither can finish yet; the pause gives them
    // time to reach their wait before one is stopped.
    QueuedWriter first("first"), second("second");
    Pause(200);
    kill(second.Pid(), SIGSTOP);
    holder.Release();
    // The probe has to run while `second` is still stopped, as its time shows what a stopped
    // waiter costs the others. SIGCONT comes after it, and before Finish.
    const Probe probe = RunProbe("a");
    kill(second.Pid(), SIGCONT);
    const Timed ahead = first.Finish(), stopped = second.Finish();
    PrintRow("stopped waiter", probe, "-",
             "writer ahead: " + std::to_string(ahead.answer) + "; stopped one, let go: " + std::to_string(stopped.answer));
  }
  {
    const ScratchStore store;
    Seed();
    LockHolder holder(store.store());
    // Unlike the test above, no other writer was started before this one, so the process that is
    // stopped is the one next in turn when the lock is let go.
    QueuedWriter served("served");
    Pause(200);
    kill(served.Pid(), SIGSTOP);
    holder.Release();
    const Probe probe = RunProbe("b");
    kill(served.Pid(), SIGCONT);
    PrintRow("stopped served writer", probe, "-", "stopped one, let go: " + std::to_string(served.Finish().answer));
  }
  {
    const ScratchStore store;
    Seed();
    LockHolder holder(store.store());
    // Here the process that holds SQLite's lock is itself stopped, so the lock stays taken with
    // nobody running to give it up.
    kill(holder.Pid(), SIGSTOP);
    Timed probeWrite, probeRead;
    // RunProbe returns only when its children have ended or their time is up, so it needs a thread
    // of its own while this one lets the holder go after 500 ms. The join comes before the answers
    // are read.
    std::thread probe([&] {
      const Probe answered = RunProbe("c");
      probeWrite = answered.write;
      probeRead = answered.read;
    });
    Pause(500);
    // Continued before Release, which waits for the holder to end.
    kill(holder.Pid(), SIGCONT);
    holder.Release();
    probe.join();
    PrintRow("stopped inside its commit", {probeWrite, probeRead}, "-", "stopped 500 ms holding SQLite's lock");
  }
  {
    const ScratchStore store;
    Seed();
    BackgroundWriter background;
    for (int round = 0; round < 20; ++round) {
      // Pauses of 5 to 11 ms, repeating every 7 rounds, make the kills fall at different points of
      // the writer's work.
      Pause(5 + round % 7);
      background.Kill();
      background.Start();
    }
    Pause(50);
    const Probe probe = RunProbe("d");
    PrintRow("killed (20 times)", probe, std::to_string(background.Lost()), "");
  }
  {
    const ScratchStore store;
    Seed();
    LockHolder holder(store.store());
    // The writing child is a grandchild of this process, so its pid and its answer come back
    // through shared memory.
    auto* child = Shared<std::atomic<pid_t>>();
    auto* childAnswer = Shared<Timed>();
    const pid_t parent = Fork([&] {
      // This thread's write cannot finish, because the holder keeps the lock until after the
      // parent is killed. Only the thread that calls fork goes on in the new child, so the child
      // inherits the memory of a waiting call but not the thread that was making it.
      std::thread waiting([] { Write("parent", 1); });
      Pause(200);  // its thread has its turn in the queue
      *child = Fork([&] {
        Pause(300);  // past the parent's death
        const auto start = Clock::now();
        childAnswer->answer = Write("child", 1);
        childAnswer->ms = MsSince(start);
        return 0;
      });
      waiting.detach();
      for (;;) pause();  // until killed
      return 0;
    });
    while (*child == 0) Pause(1);
    // SIGKILL reaches the parent alone. Its child lives on under another parent, so this process
    // cannot wait for it and polls with signal 0 until the pid is gone.
    kill(parent, SIGKILL);
    ReapWithin(parent);
    holder.Release();
    const Probe probe = RunProbe("e");
    while (kill(*child, 0) == 0) Pause(5);
    char note[96];
    std::snprintf(note, sizeof note, "the child's own write: %d in %.1f ms", childAnswer->answer, childAnswer->ms);
    PrintRow("forked with a turn", probe, "-", note);
  }
  {
    const ScratchStore store;
    Seed();
    constexpr int kChildren = 8;
    // Child i has slots 2i for its write and 2i + 1 for its read: child 3 uses 6 and 7. Mapped
    // before the outer fork, they are filled by grandchildren and read here.
    auto* answers = Shared<Timed>(2 * kChildren);
    const int parent = ReapWithin(Fork([&] {
      std::atomic<bool> stop{false};
      std::vector<std::thread> callers;
      // Four threads keep calls under way, so that a fork is likely to land inside one. A lock
      // held by another thread at that moment is copied as held, with no thread in the child to
      // free it.
      for (int thread = 0; thread < 4; ++thread)
        callers.emplace_back([&, thread] {
          for (DWORD n = 0; !stop; ++n) {
            DWORD value = 0;
            Write("busy" + std::to_string(thread), n);
            Read("seed", value);
          }
        });
      for (int i = 0; i < kChildren; ++i) {
        Pause(3);
        const pid_t child = Fork([&, i] {
          DWORD value = 0;
          auto start = Clock::now();
          answers[2 * i].answer = Write("forked" + std::to_string(i), 1);
          answers[2 * i].ms = MsSince(start);
          start = Clock::now();
          answers[2 * i + 1].answer = Read("seed", value);
          answers[2 * i + 1].ms = MsSince(start);
          return 0;
        });
        // Each child is waited for before the next fork, so one that hangs costs at most its own
        // 30 seconds here.
        ReapWithin(child, std::chrono::seconds(30));
      }
      stop = true;
      for (std::thread& caller : callers) caller.join();
      return 0;
    }));
    Probe worst{answers[0], answers[1]};
    int written = 0, read = 0;
    for (int i = 0; i < kChildren; ++i) {
      written += answers[2 * i].answer == 1;
      read += answers[2 * i + 1].answer == 1;
      if (answers[2 * i].ms > worst.write.ms || answers[2 * i].answer != 1) worst.write = answers[2 * i];
      if (answers[2 * i + 1].ms > worst.read.ms || answers[2 * i + 1].answer != 1) worst.read = answers[2 * i + 1];
    }
    char note[128];
    std::snprintf(note, sizeof note, "%d children (slowest shown): %d writes and %d reads answered 1; parent %s",
                  kChildren, written, read, parent == 0 ? "ended" : "failed");
    PrintRow("forked during a call", worst, "-", note);
  }
}

// What is done to the files beside the store, while a writer writes.
void FileFaults() {
  struct Damage {
    const char* name;
    std::function<void(const fs::path& store, const fs::path& outside)> apply;
  };
  // Each damage runs in this process through plain file calls, while the background writer keeps
  // writing to the same store.
  const auto queueOf = [](const fs::path& store) { return fs::path(store.string() + "-queue"); };
  const Damage damages[] = {
      {"queue truncated", [&](const fs::path& s, const fs::path&) { truncate(queueOf(s).c_str(), 0); }},
      {"queue filled with garbage",
       [&](const fs::path& s, const fs::path&) {
         std::string garbage(8192, '\0');
         // A fixed pattern, so every run writes the same bytes: byte 1 is 7919 % 251 = 138, byte 2
         // is 25.
         for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
         // Opened without O_TRUNC or O_CREAT, so the existing file is overwritten in place and
         // processes that already have it open see the garbage too.
         const int file = open(queueOf(s).c_str(), O_WRONLY);
         if (write(file, garbage.data(), garbage.size()) < 0) std::perror("garbage");
         close(file);
       }},
      {"queue replaced by a link",
       [&](const fs::path& s, const fs::path& outside) {
         fs::remove(queueOf(s));
         fs::create_symlink(outside, queueOf(s));
       }},
      {"queue replaced by a FIFO",
       [&](const fs::path& s, const fs::path&) {
         fs::remove(queueOf(s));
         // An ordinary blocking open of a FIFO for reading or writing waits for the other end, so
         // a caller that opens it that way would hang, and the probe would show "none".
         mkfifo(queueOf(s).c_str(), 0644);
       }},
      {"queue replaced by a folder",
       [&](const fs::path& s, const fs::path&) {
         fs::remove(queueOf(s));
         fs::create_directory(queueOf(s));
       }},
      {"queue made 0000", [&](const fs::path& s, const fs::path&) { chmod(queueOf(s).c_str(), 0); }},
      {"queue deleted", [&](const fs::path& s, const fs::path&) { fs::remove(queueOf(s)); }},
      {"-wal removed under a writer",
       [&](const fs::path& s, const fs::path&) { fs::remove(fs::path(s.string() + "-wal")); }},
      {"-shm removed under a writer",
       [&](const fs::path& s, const fs::path&) { fs::remove(fs::path(s.string() + "-shm")); }},
      {"-wal and -shm removed",
       [&](const fs::path& s, const fs::path&) {
         fs::remove(fs::path(s.string() + "-wal"));
         fs::remove(fs::path(s.string() + "-shm"));
       }},
  };
  for (const Damage& damage : damages) {
    const ScratchStore store;
    const TempTree elsewhere;  // the folder a link points into
    const fs::path outside = elsewhere.At("not-the-queue");
    { std::FILE* file = std::fopen(outside.c_str(), "w"); std::fputs("untouched", file); std::fclose(file); }
    Seed();
    BackgroundWriter background;
    Pause(100);
    // `before` and `after` bracket the damage. With 120 before and 123 counted right after it,
    // `after` is 124: losses among 0 to 119 go into the note, those from 124 on into the "lost"
    // column, and 120 to 123, which may have overlapped the damage, into neither.
    const long before = background.Now();
    damage.apply(store.store(), outside);
    const long after = background.Now() + 1;
    Pause(100);
    const Probe probe = RunProbe("f");
    Pause(100);
    const long refused = background.Refused();
    // Losses from 0 on, less those from `before` on, leaves those numbered below `before`.
    // Whichever call runs first stops the writer, so both count over the same total.
    const long lostBefore = background.Lost(0) - background.Lost(before);
    const long lost = background.Lost(after);
    std::string note = QueueState(store.store()) + "; the writer refused " + std::to_string(refused);
    // A -wal removed takes with it what was not yet copied into the store file.
    if (lostBefore > 0) note += "; " + std::to_string(lostBefore) + " acknowledged before the removal went with it";
    // Catches a write that went through the link into the file it points to.
    if (FileBytes(outside) != "untouched") note += "; THE FILE OUTSIDE CHANGED";
    PrintRow(damage.name, probe, std::to_string(lost), note);
  }
}

// Many processes of many threads on a store that is not there yet, all started at once.
void FirstUse(int processes, int threads, const char* row) {
  const ScratchStore store;
  constexpr int kWrites = 4, kReads = 64;
  struct Result {
    std::atomic<long> refused, writes, failedReads;
  };
  // Every read's time, for the percentiles.
  const std::size_t calls = static_cast<std::size_t>(processes) * static_cast<std::size_t>(threads) * kReads;
  auto* result = Shared<Result>();
  auto* micros = Shared<std::atomic<long>>(calls);
  auto* go = Shared<std::atomic<bool>>();
  std::atomic<long>* slowestWrite = Shared<std::atomic<long>>();
  std::vector<pid_t> children;
  for (int process = 0; process < processes; ++process)
    children.push_back(Fork([&, process] {
      std::vector<std::thread> workers;
      for (int thread = 0; thread < threads; ++thread)
        workers.emplace_back([&, process, thread] {
          while (!*go) Pause(1);
          const std::string own = "p" + std::to_string(process) + "t" + std::to_string(thread);
          // Slots are given out by process, then thread, so no two threads share one: process 2,
          // thread 3 of 16 starts at (2 * 16 + 3) * 64 = 2240 and uses up to 2303.
          const std::size_t base = (static_cast<std::size_t>(process) * static_cast<std::size_t>(threads) +
                                    static_cast<std::size_t>(thread)) * kReads;
          for (int i = 0; i < kReads; ++i) {
            // True for i = 0, 16, 32 and 48. The write comes before the read, so each thread has
            // tried to store its value before it first looks for it.
            if (i % (kReads / kWrites) == 0) {
              const auto start = Clock::now();
              if (Write(own, static_cast<DWORD>(i)) == 1) ++result->writes; else ++result->refused;
              const long took = static_cast<long>(MsSince(start) * 1000);
              // Raises the shared maximum without a lock. When another caller changed it first,
              // the failed exchange loads the new value into `seen`, and the loop ends once that
              // is no smaller than `took`.
              for (long seen = *slowestWrite; took > seen && !slowestWrite->compare_exchange_weak(seen, took);) {}
            }
            DWORD value = 0;
            const auto start = Clock::now();
            if (Read(own, value) != 1) ++result->failedReads;
            micros[base + static_cast<std::size_t>(i)] = static_cast<long>(MsSince(start) * 1000);
          }
        });
      for (std::thread& worker : workers) worker.join();
      return 0;
    }));
  Pause(500);  // every process and thread started and waiting
  *go = true;
  int failed = 0;
  for (const pid_t child : children) failed += ReapWithin(child, std::chrono::minutes(2)) != 0;
  // Copied only after the children were waited for. A read that never ran leaves 0 in its slot and
  // counts as 0 ms in the percentiles, so look at the failed processes beside them.
  std::vector<long> reads(micros, micros + calls);
  std::sort(reads.begin(), reads.end());
  int stores = 0, drafts = 0;
  // Looks at what the race to create the store left in its folder: the store file, and files with
  // "-new-" in their names.
  for (const auto& entry : fs::directory_iterator(store.folder())) {
    const std::string name = entry.path().filename();
    stores += name == "registry.db";
    drafts += name.find("-new-") != std::string::npos;
  }
  char note[256];
  std::snprintf(note, sizeof note,
                "%ld writes: %ld refused, slowest %.1f ms; reads p50 %.2f ms, p99 %.2f ms, max %.1f ms, %ld answered 0; "
                "%d store, %d drafts left; %d processes failed",
                result->writes + result->refused, result->refused.load(), static_cast<double>(*slowestWrite) / 1000,
                static_cast<double>(reads[calls / 2]) / 1000, static_cast<double>(reads[calls * 99 / 100]) / 1000,
                static_cast<double>(reads.back()) / 1000, result->failedReads.load(), stores, drafts, failed);
  std::printf("%-28s %s\n", row, note);
  std::fflush(stdout);
  munmap(micros, sizeof(std::atomic<long>) * calls);
}

// One writer stopped in the queue for `seconds` while 64 others write.
void StoppedForLong(int seconds) {
  const ScratchStore store;
  Seed();
  constexpr int kWriters = 64;
  struct Result {
    std::atomic<long> written, refused, slowestMicros;
  };
  auto* result = Shared<Result>();
  auto* stop = Shared<std::atomic<bool>>();
  // A pointer, because the writer must start while the holder below has the lock and yet outlive
  // the holder's scope.
  QueuedWriter* stopped = nullptr;
  {
    LockHolder holder(store.store());
    stopped = new QueuedWriter("stopped");
    Pause(200);
    // Stopped before the scope ends, where the holder's destructor lets the lock go. The other
    // order would let this writer finish before it could be stopped.
    kill(stopped->Pid(), SIGSTOP);
  }
  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer)
    writers.push_back(Fork([&, writer] {
      for (DWORD n = 0; !*stop; ++n) {
        const auto start = Clock::now();
        const int answer = Write("w" + std::to_string(writer), n);
        const long took = static_cast<long>(MsSince(start) * 1000);
        // Both counters are of the same type, so the choice yields the counter itself and the
        // increment lands in shared memory.
        ++(answer == 1 ? result->written : result->refused);
        for (long seen = result->slowestMicros; took > seen && !result->slowestMicros.compare_exchange_weak(seen, took);) {}
      }
      return 0;
    }));
  Pause(seconds * 1000);
  *stop = true;
  for (const pid_t writer : writers) ReapWithin(writer);
  // The stopped writer goes on only after the 64 others were waited for, so its answer shows what
  // a write gets after being left behind that long.
  kill(stopped->Pid(), SIGCONT);
  const Timed late = stopped->Finish();
  std::printf("%-28s %ld writes by %d writers in %d s: %ld refused, slowest %.1f ms; the stopped one, let go: %d\n",
              "stopped in the queue", result->written.load() + result->refused.load(), kWriters, seconds,
              result->refused.load(), static_cast<double>(result->slowestMicros) / 1000, late.answer);
  delete stopped;
}

// `writers` processes writing together for `seconds`: how many writes each got in, beside one
// writer alone for as long. Each writer waits its turn, so a fair queue gives every writer nearly
// the mean.
void Fairness(int writers, int seconds) {
  // One run on a fresh store with `count` writers. It serves for the single writer as well, so
  // both totals are measured in the same way.
  const auto run = [&](int count) {
    const ScratchStore store;
    Seed();
    auto* counts = Shared<std::atomic<long>>(static_cast<std::size_t>(count));
    auto* refused = Shared<std::atomic<long>>();
    auto* go = Shared<std::atomic<bool>>();
    std::vector<pid_t> children;
    for (int writer = 0; writer < count; ++writer)
      children.push_back(Fork([&, writer] {
        while (!*go) Pause(1);
        // Each writer sets its own end after seeing the start flag, so time spent forking the
        // others does not shorten its share.
        const auto until = Clock::now() + std::chrono::seconds(seconds);
        for (DWORD n = 0; Clock::now() < until; ++n)
          ++(Write("f" + std::to_string(writer), n) == 1 ? counts[writer] : *refused);
        return 0;
      }));
    // The wait grows with the number of writers, to let them all start: 64 of them get 328 ms.
    Pause(200 + 2 * count);
    *go = true;
    for (const pid_t child : children) ReapWithin(child, milliseconds(1000 * (seconds + 60)));
    std::vector<long> each(counts, counts + count);
    std::sort(each.begin(), each.end());
    long total = 0;
    for (const long n : each) total += n;
    struct {
      long total, fewest, most, refused;
    } result{total, each.front(), each.back(), *refused};
    munmap(counts, sizeof(std::atomic<long>) * static_cast<std::size_t>(count));
    return result;
  };
  const auto alone = run(1);
  const auto together = run(writers);
  // The spread is given relative to the mean: 1000 writes by 10 writers is a mean of 100, so a
  // fewest of 95 prints as -5.0% and a most of 108 as +8.0%.
  const double mean = static_cast<double>(together.total) / writers;
  std::printf("%-28s %d writers in %d s: %ld writes (%.2fx one writer alone: %ld), each %ld to %ld (mean %.1f, "
              "%+.1f%% to %+.1f%%), %ld refused\n",
              "writers together", writers, seconds, together.total,
              static_cast<double>(together.total) / static_cast<double>(alone.total), alone.total, together.fewest,
              together.most, mean, 100 * (static_cast<double>(together.fewest) / mean - 1),
              100 * (static_cast<double>(together.most) / mean - 1), together.refused);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  // For "writers" the same argument is the count of processes, and the seconds come third.
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  // "all" covers the faults, the first use and the long stop, but not the fairness run, which has
  // to be asked for by name. The exit status is 0 whatever the tests found; the result is in the
  // printed rows.
  if (what == "faults" || what == "all") {
    std::printf("%-28s %8s %9s %8s %9s %6s  %s\n", "fault", "write", "ms", "read", "ms", "lost", "notes");
    ProcessFaults();
    FileFaults();
    FirstUse(64, 16, "first use by 64 x 16");
  }
  if (what == "first") FirstUse(64, 16, "first use by 64 x 16");
  if (what == "writers" && argc > 3) Fairness(std::atoi(argv[2]), std::atoi(argv[3]));
  if (what == "stopped" || what == "all") StoppedForLong(seconds);
  return 0;
}
