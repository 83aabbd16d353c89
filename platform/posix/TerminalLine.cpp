// SPDX-License-Identifier: MIT
// On a POSIX terminal the line is written over with a carriage return and blanked with the
// erase-to-end-of-line sequence, which every terminal emulator in use understands.
#include "platform/TerminalLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <mutex>
#include <string>

#include "platform/StandardDescriptor.h"

namespace k7q::platform {
namespace {

constexpr std::string_view kEraseToEnd = "\033[K";
constexpr char kBlankLine[] = "\r\033[K";  // ready for the signal handler

// The descriptor an interruption blanks a line of, -1 while none is armed. The handler reads it,
// so it must be free of locks.
std::atomic<int> blankedOnInterrupt{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Only what is safe in a signal handler: write(2), then the signal again, which the handler's
// one-time setting turned back to its default and which takes effect as the handler returns.
extern "C" void BlankThenEnd(int signal) {
  const int saved = errno;
  const int descriptor = blankedOnInterrupt.load();
  if (descriptor >= 0) {
    [[maybe_unused]] const ssize_t written = write(descriptor, kBlankLine, sizeof kBlankLine - 1);
  }
  raise(signal);
  errno = saved;
}

// SIGPIPE too: a reader of the output that goes away ends the program just as suddenly.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGPIPE};

void HandleInterruptions() {
  struct sigaction action {};
  action.sa_handler = BlankThenEnd;
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // the flag is the sign bit
  sigemptyset(&action.sa_mask);
  for (const int signal : kInterruptions) sigaddset(&action.sa_mask, signal);
  for (const int signal : kInterruptions) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

}  // namespace

std::size_t TerminalColumns(StandardStream stream) {
  winsize size{};
  return ioctl(DescriptorOf(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void ReplaceTerminalLine(StandardStream stream, std::string_view text) {
  // One write, so that the line is never seen half drawn.
  std::string line = "\r";
  line.append(text).append(kEraseToEnd);
  WriteStandardStream(stream, line);
}

void BlankTerminalLineOnInterrupt(StandardStream stream, bool armed) {
  static std::once_flag handled;
  if (armed) std::call_once(handled, HandleInterruptions);
  blankedOnInterrupt.store(armed ? DescriptorOf(stream) : -1);
}

}  // namespace k7q::platform
