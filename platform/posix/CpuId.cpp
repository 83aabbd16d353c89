// SPDX-License-Identifier: MIT
// CPUID through the intrinsic that g++ and clang provide on x86-64.
#include "platform/CpuId.h"

#include <cpuid.h>

namespace k7q::platform {

CpuIdRegisters ExecuteCpuId(std::uint32_t function) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid_count(function, 0, eax, ebx, ecx, edx);
  return {eax, ebx, ecx, edx};
}

}  // namespace k7q::platform
