// SPDX-License-Identifier: MIT
// The processor identification instruction (CPUID), one execution per call.
#pragma once

#include <cstdint>

namespace k7q::platform {

// The four result registers of one execution, in the instruction's own order.
struct CpuIdRegisters {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
};

// Executes the instruction for `function`, with sub-function 0.
CpuIdRegisters ExecuteCpuId(std::uint32_t function);

}  // namespace k7q::platform
