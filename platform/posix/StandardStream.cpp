// SPDX-License-Identifier: MIT
// On Linux every stream takes the UTF-8 bytes as they are, a terminal included.
#include <unistd.h>

#include <cerrno>

#include "platform/StandardStream.h"

#include "platform/StandardDescriptor.h"

namespace k7q::platform {

bool IsTerminal(StandardStream stream) { return isatty(DescriptorOf(stream)) == 1; }

WriteResult WriteStandardStream(StandardStream stream, std::string_view text) {
  const int descriptor = DescriptorOf(stream);
  while (!text.empty()) {
    const ssize_t written = write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // Only a program that ignores SIGPIPE gets here for a closed pipe: by default the signal
    // ends it quietly.
    if (written < 0 && errno == EPIPE) return WriteResult::kReaderGone;
    if (written <= 0) {
      if (written == 0) errno = EIO;  // no progress and no reason: nothing more will be taken
      return WriteResult::kFailed;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteResult::kWritten;
}

}  // namespace k7q::platform
