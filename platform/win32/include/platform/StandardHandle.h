// SPDX-License-Identifier: MIT
// The handle of a standard stream.
#pragma once

#include <windows.h>

#include "platform/StandardStream.h"

namespace k7q::platform {

inline HANDLE HandleOf(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace k7q::platform
