// SPDX-License-Identifier: MIT
// Writing the program's standard output and standard error. The text is UTF-8; what reaches the
// other end is what it reads best: a console shows the characters, a file or pipe gets the bytes.
#pragma once

#include <string_view>

namespace k7q::platform {

enum class StandardStream { kOutput, kError };

enum class WriteResult {
  kWritten,
  kReaderGone,  // a pipe whose reader has closed it, as `head` does once it has its lines
  kFailed,      // anything else (a full disk, a dead device): the reason is left as the last error
};

// Whether the stream is a terminal (a console on Windows), where a person reads it as it comes.
bool IsTerminal(StandardStream stream);

// Writes all of `text` (whole characters: a console is handed characters, not bytes), retrying
// after partial writes and interruptions.
WriteResult WriteStandardStream(StandardStream stream, std::string_view text);

}  // namespace k7q::platform
