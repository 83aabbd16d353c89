// SPDX-License-Identifier: MIT
// The instruction-set answers come from the processor's feature bits; none is assumed.
#include "processor/InstructionSet.h"

#include <cstdint>

namespace k7q::processor {
namespace {

constexpr std::uint32_t kSseBit = 1u << 25;    // EDX of the feature-information function
constexpr std::uint32_t kSse2Bit = 1u << 26;   // likewise
constexpr std::uint32_t k3DNowBit = 1u << 31;  // EDX of the extended feature function

int Has(std::uint32_t registerValue, std::uint32_t bit) { return (registerValue & bit) != 0 ? 1 : 0; }

}  // namespace

int ProbeInstructionSet(int code, const CpuIdSource& cpuid) {
  switch (code) {
    case kSse: return Has(cpuid(kFeatureFunction).edx, kSseBit);
    case kSse2: return Has(cpuid(kFeatureFunction).edx, kSse2Bit);
    case k3DNow:
      return ReachesExtendedFunction(cpuid, kExtendedFeatureFunction) ? Has(cpuid(kExtendedFeatureFunction).edx, k3DNowBit)
                                                                      : 0;
    default: return 0;
  }
}

}  // namespace k7q::processor
