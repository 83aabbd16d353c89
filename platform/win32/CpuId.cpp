// SPDX-License-Identifier: MIT
// CPUID through the intrinsic that the Windows compilers (MSVC and mingw-w64) share.
#include "platform/CpuId.h"

#include <intrin.h>

namespace k7q::platform {

CpuIdRegisters ExecuteCpuId(std::uint32_t function) {
  int registers[4] = {};
  __cpuidex(registers, static_cast<int>(function), 0);
  return {static_cast<std::uint32_t>(registers[0]), static_cast<std::uint32_t>(registers[1]),
          static_cast<std::uint32_t>(registers[2]), static_cast<std::uint32_t>(registers[3])};
}

}  // namespace k7q::platform
