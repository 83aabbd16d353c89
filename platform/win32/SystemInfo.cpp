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

// A Windows process has no limit on the address space it reserves, only on what it commits.
bool AddressSpaceLimited() { return false; }

}  // namespace k7q::platform
