// SPDX-License-Identifier: MIT
#include "Output.h"

#include "platform/LastError.h"
#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// A threshold, not a limit: a single longer text is still collected whole and written in one go.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

void Output::Write(std::string_view text) {
  // After the first failed write, later text is dropped.
  if (result_ != platform::WriteResult::kWritten) return;
  pending_.append(text);
  if (!buffered_ || pending_.size() >= kBlock) Flush();
}

void Output::Line(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  // One Write for text and newline together, since an unbuffered stream flushes on every call.
  Write(line);
}

platform::WriteResult Output::Flush() {
  if (result_ == platform::WriteResult::kWritten && !pending_.empty()) {
    // Runs only when there is text to write, so an empty flush leaves a progress line standing.
    if (beforeWriting_) beforeWriting_();
    result_ = platform::WriteStandardStream(stream_, pending_);
    if (result_ == platform::WriteResult::kFailed) failure_ = platform::LastErrorCode();
  }
  // Emptied after a failure too, so the lost text is neither kept nor tried again.
  pending_.clear();
  return result_;
}

std::string Output::FailureText() const { return ErrorText(failure_); }

Output& StandardOutput() {
  static Output output(platform::StandardStream::kOutput, true);
  return output;
}

Output& StandardError() {
  // Unbuffered, so messages appear at once.
  static Output error(platform::StandardStream::kError, false);
  return error;
}

int FinishOutput(int exitCode) {
  switch (StandardOutput().Flush()) {
    case platform::WriteResult::kWritten: return exitCode;
    // Fails without a message, unlike kFailed, which leaves the switch to report the saved error.
    case platform::WriteResult::kReaderGone: return kFailure;
    case platform::WriteResult::kFailed: break;
  }
  StandardError().Line("k7q: cannot write the output: " + StandardOutput().FailureText());
  return kFailure;
}

}  // namespace k7q::tool
