// SPDX-License-Identifier: MIT
// The file descriptor of a standard stream.
#pragma once

#include <unistd.h>

#include "platform/StandardStream.h"

namespace k7q::platform {

inline int DescriptorOf(StandardStream stream) {
  return stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace k7q::platform
