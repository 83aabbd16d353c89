// SPDX-License-Identifier: MIT
// One line of progress on standard error, drawn only where that is a terminal (a console on
// Windows), where a person watches it. It is cut to the terminal's width, so that it stays one
// line that a carriage return can go back over, and it steps aside for everything else: the
// tool's output and messages, and an interruption, find the line blank.
#pragma once

#include <string_view>

namespace k7q::tool {

class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Whether the line is drawn at all; a summary at the end belongs where it is.
  bool drawn() const { return drawn_; }

  // Puts ASCII text in place of what the line showed.
  void Show(std::string_view text);

  // Blanks the line, if it shows anything.
  void Clear();

 private:
  const bool drawn_;
  bool showing_ = false;
};

}  // namespace k7q::tool
