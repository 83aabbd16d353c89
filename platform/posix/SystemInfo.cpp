// SPDX-License-Identifier: MIT
// The processor count from the C library's view of the processors online, and the limit on
// the process's address space.
#include "platform/SystemInfo.h"

#include <sys/resource.h>
#include <unistd.h>

namespace k7q::platform {

int ProcessorCount() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // Only a broken system fails the query; there is at least the processor running this.
  return online > 0 ? static_cast<int>(online) : 1;
}

bool AddressSpaceLimited() {
  struct rlimit limit {};
  return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace k7q::platform
