// SPDX-License-Identifier: MIT
// A ticket queue in shared memory: each writer takes the next ticket and sleeps on its own futex
// word until the ticket is served, so a release wakes one writer, the next, and no herd. Each
// ticket holder keeps an open-file-description lock on a byte of its own from taking the ticket
// to handing the turn on; the kernel drops it when the holder dies, and the writer behind it then
// skips the dead ticket. OFD locks, unlike POSIX record locks, belong to our own descriptor, so
// no descriptor of the store's files that SQLite locks is ever opened or closed here.
#include "store/WriterQueue.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <thread>

namespace k7q::platform::registry {

namespace {

constexpr std::size_t kFileBytes = 4096;
constexpr std::size_t kBells = (kFileBytes - 64) / sizeof(std::uint32_t);
// Lock bytes: the door that makes taking a ticket and locking its byte one step, then one byte
// per ticket, more than there are writers waiting at once.
constexpr off_t kDoor = 0;
constexpr std::uint32_t kTicketBytes = 1u << 20;
// The writer next in line looks this often whether the one served is still alive; the others
// sleep longer, since a turn that reaches them rings their bell.
constexpr std::chrono::milliseconds kNextLooksEvery{2};
constexpr std::chrono::milliseconds kOthersLookEvery{100};

off_t ByteOf(std::uint32_t ticket) { return 1 + static_cast<off_t>(ticket % kTicketBytes); }

bool LockByte(int file, off_t byte, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return fcntl(file, F_OFD_SETLK, &lock) == 0;
}

long Futex(std::atomic<std::uint32_t>& word, int operation, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), operation, value, timeout, nullptr, 0);
}

}  // namespace

// The file's layout; the words are shared by every process that maps it.
struct WriterQueue::Shared {
  std::atomic<std::uint32_t> next;     // the ticket the next writer takes
  std::atomic<std::uint32_t> serving;  // the ticket whose turn it is
  std::uint32_t reserved[14];
  std::atomic<std::uint32_t> bells[kBells];  // rung when the turn comes to a ticket
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

namespace {

void Ring(std::atomic<std::uint32_t>* bells, std::uint32_t ticket) {
  std::atomic<std::uint32_t>& bell = bells[ticket % kBells];
  bell.fetch_add(1, std::memory_order_release);
  Futex(bell, FUTEX_WAKE, INT_MAX, nullptr);
}

}  // namespace

void WriterQueue::Open(const std::string& storePath) {
  static_assert(sizeof(Shared) <= kFileBytes);
  Close();
  const std::string path = storePath + "-queue";
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int file = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
  const bool made = file >= 0;
  if (!made && errno == EEXIST) file = open(path.c_str(), kFlags);
  if (file < 0) return;
  struct stat info {};
  // Readable by all like the store; a process that made it under a narrow umask widens it.
  if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || (made && fchmod(file, 0644) != 0) ||
      (info.st_size < static_cast<off_t>(kFileBytes) && ftruncate(file, kFileBytes) != 0)) {
    close(file);
    return;
  }
  void* mapped = mmap(nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (mapped == MAP_FAILED) {
    close(file);
    return;
  }
  file_ = file;
  shared_ = static_cast<Shared*>(mapped);
}

void WriterQueue::Close() {
  if (shared_ != nullptr) munmap(shared_, kFileBytes);
  if (file_ >= 0) close(file_);
  shared_ = nullptr;
  file_ = -1;
  holding_ = false;
}

bool WriterQueue::TakeTicket(Clock::time_point deadline) {
  while (!LockByte(file_, kDoor, F_WRLCK)) {
    // The door is held for a few instructions; a process stopped there holds it for good.
    if ((errno != EAGAIN && errno != EACCES) || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  const std::uint32_t ticket = shared_->next.load(std::memory_order_relaxed);
  const bool locked = LockByte(file_, ByteOf(ticket), F_WRLCK);
  if (locked) shared_->next.store(ticket + 1, std::memory_order_release);
  LockByte(file_, kDoor, F_UNLCK);
  ticket_ = ticket;
  return locked;
}

bool WriterQueue::TicketHeld(std::uint32_t ticket) const {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = ByteOf(ticket);
  lock.l_len = 1;
  // Fails safe: a lock that cannot be looked at counts as held.
  return fcntl(file_, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

bool WriterQueue::WaitForTurn(Clock::time_point deadline) {
  if (shared_ == nullptr) return true;
  if (!TakeTicket(deadline)) return Clock::now() < deadline;  // a queue that fails lets SQLite's lock decide
  holding_ = true;
  std::atomic<std::uint32_t>& bell = shared_->bells[ticket_ % kBells];
  for (;;) {
    const std::uint32_t rung = bell.load(std::memory_order_acquire);
    std::uint32_t served = shared_->serving.load(std::memory_order_acquire);
    const auto ahead = static_cast<std::int32_t>(ticket_ - served);
    if (ahead <= 0) return true;
    if (!TicketHeld(served)) {
      // Its writer died or gave up: the turn passes on.
      if (shared_->serving.compare_exchange_strong(served, served + 1, std::memory_order_acq_rel)) Ring(shared_->bells, served + 1);
      continue;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      LockByte(file_, ByteOf(ticket_), F_UNLCK);
      holding_ = false;
      return false;
    }
    const auto look = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::min<Clock::duration>(deadline - now, ahead == 1 ? kNextLooksEvery : kOthersLookEvery));
    const timespec timeout{static_cast<time_t>(look.count() / 1000000000), static_cast<long>(look.count() % 1000000000)};
    Futex(bell, FUTEX_WAIT, rung, &timeout);
  }
}

void WriterQueue::EndTurn() {
  if (!holding_) return;
  std::uint32_t served = ticket_;
  if (shared_->serving.compare_exchange_strong(served, ticket_ + 1, std::memory_order_acq_rel)) Ring(shared_->bells, ticket_ + 1);
  // Only after the turn has passed: a ticket whose byte is free and still served is dead.
  LockByte(file_, ByteOf(ticket_), F_UNLCK);
  holding_ = false;
}

}  // namespace k7q::platform::registry
