// SPDX-License-Identifier: MIT
// What k7q writes to its standard output and standard error. Every write is checked: the output
// is buffered, and the first failure stops further writes and is reported once, at the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <K7QFramework/PlatformTypes.h>

#include "platform/StandardStream.h"

namespace k7q::tool {

class Output {
 public:
  // A buffered stream collects whole pieces of text up to a block before it writes them.
  Output(platform::StandardStream stream, bool buffered) : stream_(stream), buffered_(buffered) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view text);
  void Line(std::string_view text);

  // Writes what is buffered; answers the result of every write so far.
  platform::WriteResult Flush();

  // What the system said of the failed write.
  std::string FailureText() const;

  // Called before each write that reaches the system, so that a line of progress on the screen
  // can step aside; an empty one calls nothing.
  void CallBeforeWriting(std::function<void()> call) { beforeWriting_ = std::move(call); }

 private:
  platform::StandardStream stream_;
  bool buffered_;
  std::function<void()> beforeWriting_;
  std::string pending_;
  platform::WriteResult result_ = platform::WriteResult::kWritten;
  DWORD failure_ = 0;  // taken at once: later calls may set the last error again
};

// The tool's results, and its messages to the user.
Output& StandardOutput();
Output& StandardError();

// Ends the run: flushes standard output and turns a failed write into the exit status (quietly
// for a reader that went away, with a message otherwise).
int FinishOutput(int exitCode);

}  // namespace k7q::tool
