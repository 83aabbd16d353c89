// SPDX-License-Identifier: MIT
// Whether the processor offers one of the instruction sets that callers ask about by code.
#pragma once

#include "processor/CpuIdSource.h"

namespace k7q::processor {

enum InstructionSetCode { kSse = 2, kSse2 = 4, k3DNow = 8 };

// 1 when the instruction set of `code` is available, 0 when not or when the code is unknown.
int ProbeInstructionSet(int code, const CpuIdSource& cpuid);

}  // namespace k7q::processor
