// SPDX-License-Identifier: MIT
// The Linux store under many processes: reads beside writers and by a process that may not write,
// read latency at many callers with and without another process holding the write lock, the
// waiting cases, and the stress run of 1,024 writer processes. Every other process is this program
// run anew, so that none shares SQLite's state for the store with its parent.
// Usage: store_bench [throughput|latency|waiting|writers|all] [SECONDS, default 2] [WRITERS, default 1024]
//   (the stress run writes for 30 x SECONDS: 60 s by default)
#include <K7QCommon.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/SettingsBench.h"
#include "settings/posix/LmdbPeer.h"
#include "support/ChildProcess.h"
#include "support/ScratchStore.h"

// Measures the settings store while many processes use it. The program starts itself anew for
// every other process, and main tells by the first argument whether it is such a child (hold,
// read, write) or the parent, which makes a Bench and runs the chosen measurements. Readers and
// writers get a wall-clock instant to start at, so that their spans overlap, and print one line
// into a file of their own. The parent waits for each child, parses its line and merges the
// latencies; the lock holder instead reports through a pipe as soon as it has the lock.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const WCHAR* const kLevel1 = K7Q_TEXT("Bench");
const WCHAR* const kLevel2 = K7Q_TEXT("Store");

// Latencies in buckets of 1/16 octave, from 1 us to past a minute; the slowest kept exactly.
class Latencies {
 public:
  void Add(double microseconds) {
    ++counts_[Bucket(microseconds)];
    slowest_ = std::max(slowest_, microseconds);
    ++calls_;
  }
  // Adding the counts bucket by bucket gives the same percentiles as if one object had taken all
  // the calls, which is why threads and processes can each count alone.
  void Merge(const Latencies& other) {
    for (std::size_t i = 0; i < kBuckets; ++i) counts_[i] += other.counts_[i];
    slowest_ = std::max(slowest_, other.slowest_);
    calls_ += other.calls_;
  }
  // Finds the bucket that holds the call of rank ceil(fraction x calls), the 3rd of 5 for 0.5, and
  // answers its upper edge, but never more than the slowest call. Without calls the answer is 0.
  double Percentile(double fraction) const {
    const auto wanted = static_cast<long long>(std::ceil(fraction * static_cast<double>(calls_)));
    long long seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i)
      if ((seen += counts_[i]) >= wanted && counts_[i] > 0) return std::min(slowest_, Upper(i));
    return slowest_;
  }
  double Slowest() const { return slowest_; }
  long long Calls() const { return calls_; }

  // Writes the calls, the slowest and then index:count for each bucket in use; two calls in bucket
  // 17 give "17:2". FromText reads the same order back.
  std::string Text() const {
    std::ostringstream out;
    out << calls_ << ' ' << slowest_;
    for (std::size_t i = 0; i < kBuckets; ++i)
      if (counts_[i] > 0) out << ' ' << i << ':' << counts_[i];
    return out.str();
  }
  // Reads to the end of the stream, so the caller must have taken the fields before the latencies
  // already, and nothing may follow them.
  static Latencies FromText(std::istream& in) {
    Latencies latencies;
    in >> latencies.calls_ >> latencies.slowest_;
    std::string pair;
    while (in >> pair) {
      const std::size_t colon = pair.find(':');
      if (colon == std::string::npos) break;
      latencies.counts_[std::stoul(pair.substr(0, colon))] = std::stoll(pair.substr(colon + 1));
    }
    return latencies;
  }

 private:
  // 28 octaves of 16 buckets; the last one also takes everything slower, from about four minutes
  // on.
  static constexpr std::size_t kBuckets = 16 * 28;
  // Bucket 0 takes what is under 1 us, and bucket b after it the span from 2^((b-1)/16) to
  // 2^(b/16) us. A call of 2 us has the logarithm 1 and falls in bucket 17, whose upper edge is
  // about 2.09 us.
  static std::size_t Bucket(double us) {
    return us < 1 ? 0 : std::min(kBuckets - 1, static_cast<std::size_t>(1 + std::log2(us) * 16));
  }
  static double Upper(std::size_t bucket) { return std::exp2(static_cast<double>(bucket) / 16); }
  std::array<long long, kBuckets> counts_{};
  double slowest_ = 0;
  long long calls_ = 0;
};

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The wall-clock instant children start measuring at, in milliseconds.
long long WallMilliseconds() {
  // The instant is handed to other processes as a plain number, so it needs a clock with a common
  // epoch; the measured spans use the steady clock, which no clock adjustment moves.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// Returns at once when the instant has passed: a late child still measures its full span, only
// later than the others.
void SleepUntilWall(long long milliseconds) {
  const long long left = milliseconds - WallMilliseconds();
  if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

// A writer's own value name.
CString ValueName(int id) { return CString(("w" + std::to_string(id)).c_str()); }

// ---- the other processes ----

// hold STORE SECONDS: holds SQLite's write lock on the store, as a long transaction would, and
// says so on its standard output.
int Hold(const char* store, double seconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(store, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  sqlite3_busy_timeout(db, 20000);
  // IMMEDIATE takes the write lock now; a plain BEGIN would wait for the first write statement to
  // take it.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
  // Written only once the lock is held. Every failure above returns without it, and the parent
  // then sees the pipe end instead.
  if (write(1, "h", 1) != 1) return 1;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}

// read SECONDS THREADS START [nobody]: reads the bench's number on THREADS threads from START for
// SECONDS; prints the failures and the latencies.
int Read(double seconds, int threads, long long start, bool asNobody) {
  // Gives up its user before the first call to the library, so that the store is opened with
  // nobody's rights.
  if (asNobody && !BecomeNobody()) return 1;
  std::vector<Latencies> latencies(static_cast<std::size_t>(threads));
  std::atomic<long long> failures{0};
  std::vector<std::thread> running;
  for (int i = 0; i < threads; ++i)
    running.emplace_back([&, i] {
      DWORD number = 0;
      if (K7QGetRegDWORD(K7Q_TEXT("Number"), number, kLevel1, kLevel2, nullptr) != 1) ++failures;  // connected first
      SleepUntilWall(start);
      const auto until = Clock::now() + std::chrono::duration<double>(seconds);
      // The end of one call is the start of the next, so one clock reading serves both and the
      // latencies cover the span without gaps. A call begun before the end is finished and
      // counted.
      for (auto now = Clock::now(); now < until;) {
        const int answer = K7QGetRegDWORD(K7Q_TEXT("Number"), number, kLevel1, kLevel2, nullptr);
        const auto done = Clock::now();
        // Each thread has its own histogram, merged after the joins, so counting takes no lock
        // between the calls.
        latencies[static_cast<std::size_t>(i)].Add(std::chrono::duration<double, std::micro>(done - now).count());
        if (answer != 1) ++failures;
        now = done;
      }
    });
  for (std::thread& thread : running) thread.join();
  Latencies all;
  for (const Latencies& own : latencies) all.Merge(own);
  // Readers takes the failures off the line first and leaves the rest to FromText; the order must
  // stay the same on both sides.
  std::printf("%lld %s\n", failures.load(), all.Text().c_str());
  return 0;
}

// write ID SECONDS START: writes its own number, one more each time, from START for SECONDS;
// prints the writes answered 0, the last number answered 1, and the latencies.
int Write(int id, double seconds, long long start) {
  const CString name = ValueName(id);
  // The sequence grows with every attempt, answered 1 or not: if 1 and 3 succeed and 2 fails, the
  // writer reports one zero and 3 as acknowledged.
  DWORD sequence = 0, acknowledged = 0;
  long long zeros = 0;
  // Made before the start, so that opening the store is not measured: it counts neither in the
  // latencies nor among the zeros. With a span of 0 seconds it is the one write made.
  if (K7QSetRegDWORD(name, ++sequence, kLevel1, K7Q_TEXT("Writers"), nullptr) == 1) acknowledged = sequence;
  SleepUntilWall(start);
  Latencies latencies;
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    const auto begun = Clock::now();
    const int answer = K7QSetRegDWORD(name, ++sequence, kLevel1, K7Q_TEXT("Writers"), nullptr);
    latencies.Add(MicrosecondsSince(begun));
    if (answer == 1)
      acknowledged = sequence;
    else
      ++zeros;
  }
  // The parent parses the zeros and the acknowledged number before the latencies, in this order.
  std::printf("%lld %u %s\n", zeros, acknowledged, latencies.Text().c_str());
  return 0;
}

// ---- the parent ----

class Bench {
 public:
  explicit Bench(double seconds) : seconds_(seconds) {
    std::printf("store: %s\n", scratch_.store().c_str());
    // Every reader asks for this number, so it has to be in the store before any child starts.
    if (K7QSetRegDWORD(K7Q_TEXT("Number"), 42, kLevel1, kLevel2, nullptr) != 1) {
      std::fprintf(stderr, "store_bench: cannot write the store\n");
      std::exit(1);
    }
  }

  void Throughput();
  void Latency();
  void Waiting();
  void Writers(int writers, double seconds);

 private:
  // A started process and the file its standard output goes to. Finish must be called once for
  // each: it reaps the process and removes the file.
  struct Child {
    pid_t pid;
    fs::path output;
  };
  Child Spawn(const std::vector<std::string>& arguments);
  static std::string Finish(const Child& child);
  // Readers in `processes` processes of `threads` threads each, measured together.
  Latencies Readers(int processes, int threads, bool asNobody, long long* failures);
  pid_t HoldWriteLock(double seconds);

  double seconds_;
  // Open to every user: readers run as nobody too.
  const ScratchStore scratch_;
  int spawned_ = 0;
};

Bench::Child Bench::Spawn(const std::vector<std::string>& arguments) {
  // The running number gives each child a file of its own, as many of them write at the same time.
  const fs::path output = scratch_.folder() / ("out" + std::to_string(spawned_++));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {"store_bench"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must not change from here until the spawn.
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Runs this same program wherever it lies, with the parent's environment.
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("store_bench: spawn");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  return {pid, output};
}

std::string Bench::Finish(const Child& child) {
  int status = 0;
  // The output is complete only when the child has ended. As it goes to a file and not a pipe,
  // children waited for later are not held up by a full pipe meanwhile.
  waitpid(child.pid, &status, 0);
  std::ifstream in(child.output);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(child.output);
  // A child that was killed or returned an error yields an empty text, which the callers count as
  // no report.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return text;
}

// Starts the children, waits for them one by one and merges what they report. The common start
// lies 1,000 ms ahead plus 4 ms for each process: 1,004 ms for one, 5,096 ms for 1,024. `failures`
// is set anew on each call, not added to.
Latencies Bench::Readers(int processes, int threads, bool asNobody, long long* failures) {
  // Late enough for every process to have started and connected.
  const long long start = WallMilliseconds() + 1000 + 4 * processes;
  std::vector<Child> children;
  for (int i = 0; i < processes; ++i) {
    std::vector<std::string> arguments = {"read", std::to_string(seconds_), std::to_string(threads), std::to_string(start)};
    if (asNobody) arguments.push_back("nobody");
    children.push_back(Spawn(arguments));
  }
  Latencies all;
  *failures = 0;
  for (const Child& child : children) {
    std::istringstream in(Finish(child));
    // An empty report ends the stream before a number is read and leaves -1, so the child counts
    // as one failure and adds no latencies.
    long long failed = -1;
    in >> failed;
    if (failed < 0) {
      ++*failures;
      continue;
    }
    *failures += failed;
    all.Merge(Latencies::FromText(in));
  }
  return all;
}

// Returns once the child has the lock, not merely once it has started. The caller owns the process
// and must wait for it.
pid_t Bench::HoldWriteLock(double seconds) {
  int said[2];
  if (pipe(said) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, said[1], 1);
  posix_spawn_file_actions_addclose(&actions, said[0]);
  std::string duration = std::to_string(seconds), store = scratch_.store().string();
  char name[] = "store_bench", hold[] = "hold";
  char* argv[] = {name, hold, store.data(), duration.data(), nullptr};
  pid_t pid = -1;
  posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the writing end closed, a holder that dies early ends the pipe, and
  // the read below returns 0 instead of blocking.
  close(said[1]);
  char held = 0;
  if (read(said[0], &held, 1) != 1) {
    std::fprintf(stderr, "store_bench: the lock holder did not take the lock\n");
    std::exit(1);
  }
  close(said[0]);
  return pid;
}

// The time for a call is the span divided by the calls of all threads together, not a latency:
// 1,000,000 calls in 2 s print 500,000 calls/s and 2.000 us, however many threads made them.
// Without calls the divisor is 1.
void PrintRate(const char* what, const Latencies& latencies, double seconds, long long failures) {
  std::printf("%-58s %12.0f %9.3f %10lld\n", what, static_cast<double>(latencies.Calls()) / seconds,
              seconds * 1e6 / static_cast<double>(std::max(1LL, latencies.Calls())), failures);
}

void Bench::Throughput() {
  std::printf("\n%-58s %12s %9s %10s\n", "reads of one number, one thread a process", "calls/s", "us/call", "answered 0");
  long long failures = 0;
  {
    // The anchor, in this process while no other runs: a read of the same number from LMDB.
    const fs::path folder = scratch_.folder() / "lmdb";
    fs::create_directory(folder);
    // Counts the store's rows to size its database, so the store must exist already; the
    // constructor's write has seen to that.
    const k7q::bench::LmdbPeer lmdb(folder, scratch_.store());
    if (lmdb.Ready()) {
      const double rate = k7q::bench::CallsPerSecond(lmdb.Read(), seconds_);
      std::printf("%-58s %12.0f %9.3f\n", "an LMDB read transaction + get (the anchor), in this process", rate,
                  1e6 / rate);
    }
  }
  const Latencies writer = Readers(1, 1, false, &failures);
  PrintRate("a process that may write", writer, seconds_, failures);
  // Only root can start a reader that turns into another user.
  const bool root = geteuid() == 0;
  if (root) {
    const Latencies reader = Readers(1, 1, true, &failures);
    PrintRate("a process that may only read (another user)", reader, seconds_, failures);
    // Both ran for the same span, so the ratio of their calls is the ratio of their costs:
    // 1,000,000 against 500,000 prints 2.00x.
    std::printf("%-58s %12.2fx\n", "  its cost against the writer's read", static_cast<double>(writer.Calls()) / static_cast<double>(reader.Calls()));
    // This process has written to the store itself, so it has to let go before the next row can
    // stand for a store no writer has open.
    LetGoOfTheStore();
    const Latencies alone = Readers(1, 1, true, &failures);
    PrintRate("  the same, while no writer has the store open", alone, seconds_, failures);
  } else {
    std::printf("(not root: no reader as another user)\n");
  }

  // Reads while 8 processes write, on one and on every thread.
  const long long start = WallMilliseconds() + 500;
  std::vector<Child> writers;
  for (int i = 0; i < 8; ++i)
    writers.push_back(Spawn({"write", std::to_string(i), std::to_string(seconds_ + 2), std::to_string(start)}));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const Latencies one = Readers(1, 1, false, &failures);
  PrintRate("while 8 processes write: 1 thread", one, seconds_, failures);
  const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const Latencies many = Readers(1, all, false, &failures);
  char label[80];
  std::snprintf(label, sizeof label, "while 8 processes write: %d threads of one process", all);
  PrintRate(label, many, seconds_, failures);
  long long writes = 0;
  for (const Child& child : writers) {
    // The zeros and the last number are taken off only to bring the stream to the latencies, whose
    // calls are the writes wanted here.
    std::istringstream in(Finish(child));
    long long zeros = 0;
    DWORD last = 0;
    in >> zeros >> last;
    writes += Latencies::FromText(in).Calls();
  }
  std::printf("%-58s %12lld\n", "  writes meanwhile by the 8 processes", writes);
}

void Bench::Latency() {
  std::printf("\n%-40s %-12s %10s %10s %10s %12s %10s\n", "read latency, concurrent callers", "write lock", "median us",
              "p99 us", "slowest us", "calls", "answered 0");
  const struct {
    int processes, threads;
  } shapes[] = {{1, 1}, {1, 16}, {64, 16}, {1024, 1}};
  for (const bool held : {false, true}) {
    for (const auto& shape : shapes) {
      // The lock must outlast the readers' delayed start and their span: with 2 s and 1,024
      // processes it is held for up to 17.24 s, while the readers start after about 5.1 s and read
      // for 2 s.
      const pid_t holder = held ? HoldWriteLock(seconds_ + 5 + 0.01 * shape.processes) : -1;
      long long failures = 0;
      const Latencies latencies = Readers(shape.processes, shape.threads, false, &failures);
      // The holder is -1 when the lock is free, and kill with -1 would signal every process this
      // user may signal. Killing the holder ends its lock at once, as the system drops a dead
      // process's file locks.
      if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
      }
      char label[64];
      std::snprintf(label, sizeof label, "%d x %d", shape.processes, shape.threads);
      std::printf("%-40s %-12s %10.1f %10.1f %10.1f %12lld %10lld\n", label, held ? "held" : "free", latencies.Percentile(0.5),
                  latencies.Percentile(0.99), latencies.Slowest(), latencies.Calls(), failures);
    }
  }
}

void Bench::Waiting() {
  std::printf("\n%s\n", "waiting cases");
  // Another process holds the write lock for 25 s: this process's write waits and gives up; a read
  // on another thread, 0.2 s later, answers at once.
  {
    const pid_t holder = HoldWriteLock(25);
    int written = -1, read = -1;
    double writeSeconds = 0, readMs = 0;
    std::thread writer([&] {
      const auto begun = Clock::now();
      written = K7QSetRegDWORD(K7Q_TEXT("Number"), 43, kLevel1, kLevel2, nullptr);
      writeSeconds = MicrosecondsSince(begun) / 1e6;
    });
    // Gives the writer time to be waiting for the lock before the read is made.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::thread reader([&] {
      DWORD number = 0;
      const auto begun = Clock::now();
      read = K7QGetRegDWORD(K7Q_TEXT("Number"), number, kLevel1, kLevel2, nullptr);
      readMs = MicrosecondsSince(begun) / 1e3;
    });
    // The threads write into the locals above, which may be read only after both joins.
    reader.join();
    writer.join();
    // The holder may have ended by itself by now; until waitpid it keeps its process number, so
    // the signal cannot reach another process.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    std::printf("another process holds the write lock for 25 s:\n");
    std::printf("  a write here answered %d after %.2f s\n", written, writeSeconds);
    std::printf("  a read on another thread, 0.2 s later, answered %d after %.3f ms\n", read, readMs);
  }
  // A writer ahead in the queue stops (SIGSTOP) or dies (SIGKILL) while the lock is held elsewhere
  // for 2 s: behind a stopped one a write answers 0 at its bound; behind a dead one, once the lock is free.
  for (const int signal : {SIGSTOP, SIGKILL}) {
    const pid_t holder = HoldWriteLock(2);
    // A span of 0 seconds leaves the child just its one write before the start, and that is the
    // write which waits behind the holder.
    const Child ahead = Spawn({"write", "9999", "0", std::to_string(WallMilliseconds())});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // in the queue, at SQLite's lock
    kill(ahead.pid, signal);
    const auto begun = Clock::now();
    const int written = K7QSetRegDWORD(K7Q_TEXT("Number"), 44, kLevel1, kLevel2, nullptr);
    const double seconds = MicrosecondsSince(begun) / 1e6;
    // A stopped process cannot end, so without SIGCONT the wait in Finish would never return. The
    // killed one needs nothing, and its empty report is ignored.
    if (signal == SIGSTOP) kill(ahead.pid, SIGCONT);
    Finish(ahead);
    // No kill here: the holder rolls back and ends by itself after its 2 s.
    waitpid(holder, nullptr, 0);
    std::printf("a writer ahead in the queue %s, the lock held elsewhere for 2 s: a write answered %d after %.2f s\n",
                signal == SIGSTOP ? "stopped" : "killed", written, seconds);
  }
}

void Bench::Writers(int count, double seconds) {
  std::printf("\n%d writer processes, one thread each, for %.0f s\n", count, seconds);
  // Leaves 2 s plus 5 ms for each writer to start and make its first write: 7,120 ms for 1,024
  // writers.
  const long long start = WallMilliseconds() + 2000 + 5 * count;
  std::vector<Child> writers;
  for (int i = 0; i < count; ++i)
    writers.push_back(Spawn({"write", std::to_string(i), std::to_string(seconds), std::to_string(start)}));
  Latencies all;
  long long zeros = 0, lost = 0, missing = 0;
  // Fairness: the fewest and the most writes of one writer.
  long long fewest = -1, most = 0;
  for (int i = 0; i < count; ++i) {
    std::istringstream in(Finish(writers[static_cast<std::size_t>(i)]));
    // Stays -1 when the report is empty. Such a writer counts as missing and is left out of the
    // sums, the fairness figures and the check for lost writes.
    long long answeredZero = -1;
    DWORD acknowledged = 0;
    in >> answeredZero >> acknowledged;
    if (answeredZero < 0) {
      ++missing;
      continue;
    }
    zeros += answeredZero;
    const Latencies own = Latencies::FromText(in);
    // The -1 stands for no writer seen yet; without that case no count could ever be the fewest.
    fewest = fewest < 0 ? own.Calls() : std::min(fewest, own.Calls());
    most = std::max(most, own.Calls());
    all.Merge(own);
    // Each writer's last acknowledged number is what the store must hold: a smaller one is a lost write.
    DWORD stored = 0;
    // Finish has waited for this writer, so its number no longer changes, even while others still
    // write. A larger number than the acknowledged one passes, since attempts answered 0 raised
    // the sequence too.
    if (K7QGetRegDWORD(ValueName(i), stored, kLevel1, K7Q_TEXT("Writers"), nullptr) != 1 ||
        stored < acknowledged)
      ++lost;
  }
  sqlite3* db = nullptr;
  std::string integrity = "cannot open";
  if (sqlite3_open_v2(scratch_.store().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // The text belongs to the statement, so it is copied into the string before the statement is
    // finalized.
    integrity = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "failed";
    sqlite3_finalize(check);
  }
  // Also reached when the open failed: SQLite may hand out a connection even then, and closing a
  // null one does nothing.
  sqlite3_close(db);
  // The mean is over the writers that reported. With a mean of 100, a fewest of 80 and a most of
  // 130 print as -20 % and +30 %.
  const double mean = static_cast<double>(all.Calls()) / static_cast<double>(std::max(1LL, count - missing));
  std::printf("%-34s %12lld\n", "writes", all.Calls());
  std::printf("%-34s %12.0f\n", "writes a second", static_cast<double>(all.Calls()) / seconds);
  std::printf("%-34s %12lld %lld (%.0f %% / +%.0f %% of the mean)\n", "fewest, most writes of one writer", fewest, most,
              100.0 * (static_cast<double>(fewest) / mean - 1), 100.0 * (static_cast<double>(most) / mean - 1));
  std::printf("%-34s %12lld\n", "writes answered 0", zeros);
  std::printf("%-34s %12lld\n", "acknowledged writes lost", lost);
  std::printf("%-34s %12lld\n", "writers that failed to report", missing);
  std::printf("%-34s %12.1f\n", "median write, ms", all.Percentile(0.5) / 1e3);
  std::printf("%-34s %12.1f\n", "99th percentile write, ms", all.Percentile(0.99) / 1e3);
  std::printf("%-34s %12.1f\n", "slowest write, ms", all.Slowest() / 1e3);
  std::printf("%-34s %12s\n", "integrity of the store", integrity.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "all";
  // The children's modes come before the Bench is made: a child works on the parent's store and
  // must not set up one of its own.
  if (what == "hold" && argc == 4) return Hold(argv[2], std::atof(argv[3]));
  if (what == "read" && argc >= 5)
    return Read(std::atof(argv[2]), std::atoi(argv[3]), std::atoll(argv[4]), argc > 5 && std::strcmp(argv[5], "nobody") == 0);
  if (what == "write" && argc == 5) return Write(std::atoi(argv[2]), std::atof(argv[3]), std::atoll(argv[4]));

  const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
  const int writers = argc > 3 ? std::atoi(argv[3]) : 1024;
  Bench bench(seconds);
  if (what == "throughput" || what == "all") bench.Throughput();
  if (what == "latency" || what == "all") bench.Latency();
  if (what == "waiting" || what == "all") bench.Waiting();
  if (what == "writers" || what == "all") bench.Writers(writers, 30 * seconds);
  return 0;
}
