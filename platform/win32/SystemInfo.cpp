// SPDX-License-Identifier: MIT
// The processor count from the system information of the process.
#include "platform/SystemInfo.h"

#include <windows.h>

namespace k7q::platform {

int ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<int>(info.dwNumberOfProcessors);
}

}  // namespace k7q::platform
