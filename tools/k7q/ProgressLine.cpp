// SPDX-License-Identifier: MIT
#include "ProgressLine.h"

#include "platform/StandardStream.h"
#include "platform/TerminalLine.h"
#include "Output.h"

namespace k7q::tool {
namespace {

constexpr auto kScreen = platform::StandardStream::kError;

// A terminal that does not say its width is taken to have the traditional one.
constexpr std::size_t kUsualColumns = 80;

}  // namespace

ProgressLine::ProgressLine() : drawn_(platform::IsTerminal(kScreen)) {
  if (!drawn_) return;
  StandardError().CallBeforeWriting([this] { Clear(); });
  // Output to a file or a pipe is not on the screen, and need not wait for the line.
  if (platform::IsTerminal(platform::StandardStream::kOutput)) StandardOutput().CallBeforeWriting([this] { Clear(); });
}

ProgressLine::~ProgressLine() {
  Clear();
  StandardError().CallBeforeWriting(nullptr);
  StandardOutput().CallBeforeWriting(nullptr);
}

void ProgressLine::Show(std::string_view text) {
  if (!drawn_) return;
  const std::size_t columns = platform::TerminalColumns(kScreen);
  // The last column is left free: terminals differ in where the cursor goes once it is written.
  const std::size_t fits = (columns == 0 ? kUsualColumns : columns) - 1;
  // Armed first: an interruption between the two then blanks a line that is already blank.
  platform::BlankTerminalLineOnInterrupt(kScreen, true);
  platform::ReplaceTerminalLine(kScreen, text.substr(0, fits));
  showing_ = true;
}

void ProgressLine::Clear() {
  if (!showing_) return;
  platform::ReplaceTerminalLine(kScreen, {});
  platform::BlankTerminalLineOnInterrupt(kScreen, false);
  showing_ = false;
}

}  // namespace k7q::tool
