// SPDX-License-Identifier: MIT
// The queue holds nothing but record locks: each waiting writer takes a read lock on one byte of
// the queue file, at the offset of its arrival time on the machine's monotonic clock, and its turn
// has come when no running process holds a byte below it. Nothing is read from or written to the
// file, so what is done to its contents cannot touch a caller, and no memory is shared. A writer
// that releases SQLite's lock opens and closes the file, and the writer whose turn it is, watching
// the file (inotify), tries at once rather than at its next look by the clock.
//
// Record locks are the process's own: the kernel drops them when it dies, and a child of fork()
// starts without them. A lock answers who holds it, so a writer ahead that is stopped (a signal, a
// debugger) is passed over; when it runs again it notices the time it lost and queues anew. The
// caller lets one writer of the process wait at a time, and the file is opened only here, so that
// closing a descriptor never drops a lock that another part of the process relies on.
#include "store/WriterQueue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "store/FileIdentity.h"
#include "store/StoreFile.h"

namespace k7q::platform::registry {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Offset of the arrival at time 0; every later arrival is one byte per nanosecond above it.
constexpr off_t kFirstTicket = 1;
// How often a writer looks whether it has moved up.
constexpr microseconds kTryEvery{20};  // its turn: it tries SQLite's lock
// With writers ahead, it looks again at least this often, and at most this seldom.
constexpr microseconds kNearLooksEvery{20};
constexpr milliseconds kFarLooksAtMost{20};
// A writer told of each release (LockReleased) looks again at each release once the writers ahead
// of it came within kToldWithin of it, and by the clock besides: in turn every kTryUntoldEvery (the
// lock may be held outside the queue, by one that tells nobody), behind it at half the wait left
// but at most every kToldLooksEvery, so that the wakes of many waiters do not slow the commits they
// wait for.
constexpr milliseconds kToldWithin{1};
constexpr milliseconds kTryUntoldEvery{1};
constexpr microseconds kToldLooksEvery{200};
// The writer in turn waits for the release on the processor for at most this long from the start
// of its turn: longer than a commit takes, far shorter than a writer stopped inside its commit holds
// the lock.
constexpr milliseconds kSpinFor{2};
// The writer next in line looks this often, on the processor too, so that it sees its turn come as
// the one before it takes the lock, and already watches on the processor when that one releases it
// (rather than waking up then); it spins for kSpinFor at most, counted from its first look as next.
constexpr microseconds kNextLooksEvery{10};
// Each look asks the kernel at most this often (more where many writers ahead are stopped); a
// queue that needs more counts as full.
constexpr int kMostAsks = 256;
// A writer that did not run for this long may have been passed over as stopped: it queues anew.
constexpr milliseconds kLostTurnAfter{250};

// A waiter's sleeps end when asked, not up to the thread's timer slack later (50 µs by default, more
// than the try above): the writer first in line would lose that much of every hand-off.
class TimerSlack {
 public:
  TimerSlack() : was_(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    if (was_ > 0) prctl(PR_SET_TIMERSLACK, kWhileWaiting, 0, 0, 0);
  }
  ~TimerSlack() {
    if (was_ > 0) prctl(PR_SET_TIMERSLACK, was_, 0, 0, 0);
  }
  TimerSlack(const TimerSlack&) = delete;
  TimerSlack& operator=(const TimerSlack&) = delete;

 private:
  static constexpr unsigned long kWhileWaiting = 1000;  // ns
  const long was_;
};

// Whether the process is stopped by a signal or a tracer: the third field of /proc/PID/stat,
// after the name in parentheses (which may itself hold any character).
bool ProcessIsStopped(pid_t pid) {
  if (pid <= 0) return false;  // in another pid namespace: cannot be told, so counts as running
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char text[512];
  const ssize_t got = read(file, text, sizeof text - 1);
  close(file);
  if (got <= 0) return false;
  text[got] = '\0';
  const char* end = std::strrchr(text, ')');
  return end != nullptr && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

// The writers a waiter has seen ahead of it. A writer's state is read only once it has held the
// same place a while, and then only now and then: most writers ahead move on long before.
class WritersAhead {
 public:
  bool IsStopped(pid_t pid, off_t ticket) {
    const auto now = WriterQueue::Clock::now();
    const auto seen =
        std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.pid == pid && s.ticket == ticket; });
    if (seen == seen_.end()) {
      if (seen_.size() == kMostRemembered) seen_.clear();
      seen_.push_back({pid, ticket, now, false});
      return false;
    }
    if (now - seen->looked >= kLookAgainAfter) {
      seen->stopped = ProcessIsStopped(pid);
      seen->looked = now;
    }
    return seen->stopped;
  }

 private:
  static constexpr std::size_t kMostRemembered = 64;
  static constexpr milliseconds kLookAgainAfter{5};
  struct Seen {
    pid_t pid;
    off_t ticket;
    WriterQueue::Clock::time_point looked;
    bool stopped;
  };
  std::vector<Seen> seen_;
};

// A byte range of the queue file, [start, end).
struct Span {
  off_t start, end;
};

// The lowest byte of `span` that a process that is not stopped holds (the kernel answers with the
// oldest lock it finds, which is mostly the writer first in line); `span.end` where there is none.
off_t FirstRunningHolder(int file, Span span, WritersAhead& ahead) {
  std::vector<Span> open{span};
  for (int asks = 0; !open.empty(); ++asks) {
    // A lock that cannot be looked at counts as a writer ahead: the wait stays bounded.
    if (asks == kMostAsks) return span.start;
    const Span look = open.back();
    open.pop_back();
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = look.start;
    lock.l_len = look.end - look.start;
    if (fcntl(file, F_GETLK, &lock) != 0) return span.start;
    if (lock.l_type == F_UNLCK) continue;
    if (!ahead.IsStopped(lock.l_pid, lock.l_start)) return lock.l_start;
    const off_t end = lock.l_len == 0 ? look.end : std::min(look.end, lock.l_start + lock.l_len);
    if (look.start < lock.l_start) open.push_back({look.start, lock.l_start});
    if (end < look.end) open.push_back({end, look.end});
  }
  return span.end;
}

bool LockTicket(int file, off_t ticket, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = ticket;
  lock.l_len = 1;
  return fcntl(file, F_SETLK, &lock) == 0;
}

off_t TicketNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return kFirstTicket + static_cast<off_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Makes room for the queue file where something else stands at its path. Only the entry goes: a
// link is removed, never followed, and a folder only when it is empty.
void ClearPath(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode))
    rmdir(path.c_str());
  else
    unlink(path.c_str());
}

}  // namespace

void WriterQueue::Open(const std::string& storePath) {
  Close();
  path_ = storePath + "-queue";
  Reopen();
}

void WriterQueue::Close() {
  CloseFile();
  path_.clear();
}

void WriterQueue::CloseFile() {
  if (file_ >= 0) close(file_);
  if (bell_ >= 0) close(bell_);
  file_ = bell_ = watch_ = -1;
}

void WriterQueue::Watch(bool on) {
  if (bell_ < 0 || on == (watch_ >= 0)) return;
  if (!on) {
    inotify_rm_watch(bell_, watch_);
    watch_ = -1;
    return;
  }
  watch_ = inotify_add_watch(bell_, path_.c_str(), IN_CLOSE_NOWRITE | IN_DONT_FOLLOW);
  if (watch_ < 0) {
    close(bell_);
    bell_ = -1;
    return;
  }
  // What the file was told before is not news to this wait.
  DrainBell();
}

void WriterQueue::LockReleased() {
  // Nobody to tell while nobody queues: a writer that queues from now on finds the lock free.
  struct flock queued {};
  queued.l_type = F_WRLCK;
  queued.l_whence = SEEK_SET;
  queued.l_start = kFirstTicket;
  if (path_.empty() || (file_ >= 0 && fcntl(file_, F_GETLK, &queued) == 0 && queued.l_type == F_UNLCK)) return;
  // Whatever stands at the path now: opening it without following a link, blocking or taking a
  // terminal does nothing but tell the watchers of a queue file.
  const int file = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file >= 0) close(file);
}

void WriterQueue::DrainBell() {
  // The events of a file watched have no names: a read that does not fill the buffer takes them all.
  alignas(inotify_event) char events[4096];
  while (read(bell_, events, sizeof events) == static_cast<ssize_t>(sizeof events)) {
  }
}

void WriterQueue::AwaitRelease(Clock::duration most, Clock::time_point spinUntil) {
  if (bell_ < 0) {
    std::this_thread::sleep_for(most);
    return;
  }
  pollfd bell{bell_, POLLIN, 0};
  // On the processor, the release is seen as it is told: no wake-up, neither its latency nor its
  // cost to the writer that tells.
  constexpr timespec kNoWait{0, 0};
  auto now = Clock::now();
  const auto until = now + most;
  for (; now < std::min(until, spinUntil); now = Clock::now())
    if (ppoll(&bell, 1, &kNoWait, nullptr) != 0) return;
  if (now >= until) return;
  const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
  const timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
  ppoll(&bell, 1, &timeout, nullptr);
}

void WriterQueue::Reopen() {
  CloseFile();
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int attempt = 0; attempt < 3 && file_ < 0; ++attempt) {
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) ClearPath(path_);
    bool made = true;
    int file = open(path_.c_str(), kFlags | O_CREAT | O_EXCL, kStoreFileMode);
    if (file < 0 && errno == EEXIST) {
      made = false;
      file = open(path_.c_str(), kFlags);
    }
    if (file < 0) {
      // Unreadable to us (its mode taken away): made anew, where this writer may.
      if (errno == EACCES) unlink(path_.c_str());
      continue;
    }
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(file);
      continue;
    }
    // Readable by every writer, whatever the umask or a change since; only its owner can set it.
    if (made || (info.st_mode & 07777) != kStoreFileMode) fchmod(file, kStoreFileMode);
    file_ = file;
    identity_ = {info.st_dev, info.st_ino};
  }
  // Without it (no descriptor or watch left), the writer in turn tries by the clock alone. The
  // watch itself is there only while the writer is near the front (Watch).
  if (file_ < 0) return;
  bell_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

WriterQueue::Try WriterQueue::TakeLockInTurn(Clock::time_point deadline, const std::function<Try()>& tryLock,
                                              const std::function<void(const std::function<void()>&)>& away) {
  // The file at the path may have been replaced or removed since: the queue is the file there now.
  if (!path_.empty() && (file_ < 0 || IdentityAt(path_) != identity_)) Reopen();

  const TimerSlack exactSleeps;
  off_t ticket = 0;
  WritersAhead writersAhead;
  const auto queue = [&] {
    if (ticket != 0) LockTicket(file_, ticket, F_UNLCK);
    ticket = TicketNow();
    if (!LockTicket(file_, ticket, F_RDLCK)) ticket = 0;
  };
  if (file_ >= 0) queue();
  auto looked = Clock::now();
  Clock::duration slept{};
  Clock::time_point spinUntil{};  // set as its turn comes
  bool watching = false;  // for a release, in the wait before
  Try tried = Try::kBusy;
  for (;;) {
    const auto now = Clock::now();
    // Longer away than it slept: stopped, and maybe passed over meanwhile.
    if (ticket != 0 && now - looked > slept + kLostTurnAfter) queue();
    looked = now;
    // A release told of from here on ends the wait below. Before a first wait for one, a release
    // told of long ago may end it at once: one look more.
    if (watching) DrainBell();
    const off_t first = ticket == 0 ? ticket : FirstRunningHolder(file_, {kFirstTicket, ticket}, writersAhead);
    const bool inTurn = first == ticket;
    // No running writer between the first in line and this one.
    const bool next = !inTurn && bell_ >= 0 && first < ticket &&
                      (first + 1 == ticket || FirstRunningHolder(file_, {first + 1, ticket}, writersAhead) == ticket);
    if ((inTurn || next) && spinUntil == Clock::time_point{}) spinUntil = Clock::now() + kSpinFor;
    if (inTurn) {
      tried = tryLock();
      if (tried != Try::kBusy) break;
    }
    if (Clock::now() >= deadline) break;
    // The writers ahead came one commit apart, or closer: the wait left is about the time between
    // the first one's arrival and this one's, and this writer looks again well before it ends.
    const auto ahead = std::chrono::duration_cast<microseconds>(std::chrono::nanoseconds(ticket - first));
    const bool told = bell_ >= 0 && (next || ahead <= kToldWithin);
    const microseconds every =
        bell_ < 0 ? (inTurn ? kTryEvery : std::clamp(ahead / 4, kNearLooksEvery, microseconds(kFarLooksAtMost)))
        : inTurn  ? microseconds(kTryUntoldEvery)
        : next    ? kNextLooksEvery
                  : std::clamp(ahead / 2, kToldLooksEvery, microseconds(kFarLooksAtMost));
    // Watched only from here on, so that a release wakes only the writers near the front, and
    // costs the writer that tells less: one look more, for a release before the watch began (or,
    // where no watch can be had, to look by the clock).
    if (told && watch_ < 0) {
      Watch(true);
      continue;
    }
    slept = std::min<Clock::duration>(every, deadline - Clock::now());
    watching = told;
    if (told)
      away([&] { AwaitRelease(slept, inTurn || next ? spinUntil : Clock::time_point{}); });
    else
      away([&] { std::this_thread::sleep_for(slept); });
  }
  if (ticket != 0) LockTicket(file_, ticket, F_UNLCK);
  Watch(false);
  return tried;
}

}  // namespace k7q::platform::registry
