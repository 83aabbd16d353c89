// SPDX-License-Identifier: MIT
// The last line of a terminal, written over in place: a line of progress that a program keeps up
// to date, and blanks before anything else reaches the screen and when it is interrupted.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/StandardStream.h"

namespace k7q::platform {

// The width in columns of the terminal (console) that the stream shows on; 0 where it does not say.
std::size_t TerminalColumns(StandardStream stream);

// Puts `text` (one line that fits the width) in place of the line the cursor is on, the cursor
// left after it; an empty text blanks the line and leaves the cursor at its start.
void ReplaceTerminalLine(StandardStream stream, std::string_view text);

// While armed, an interruption (SIGINT, SIGTERM, and SIGPIPE from a reader of the output that
// went away; Ctrl+C or Ctrl+Break on Windows) first blanks the cursor's line of the stream, then
// ends the program as it would have without this. A signal the program was started ignoring stays
// ignored.
void BlankTerminalLineOnInterrupt(StandardStream stream, bool armed);

}  // namespace k7q::platform
