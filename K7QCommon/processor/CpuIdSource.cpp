// SPDX-License-Identifier: MIT
// Which extended functions a processor answers, from the highest one it reports.
#include "processor/CpuIdSource.h"

namespace k7q::processor {

bool ReachesExtendedFunction(const CpuIdSource& cpuid, std::uint32_t function) {
  return cpuid(kHighestExtendedFunction).eax >= function;
}

}  // namespace k7q::processor
