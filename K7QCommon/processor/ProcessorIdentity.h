// SPDX-License-Identifier: MIT
// The vendor, brand and feature-bit answers, read from any source of CPUID registers.
#pragma once

#include <K7QFramework/CString.h>

#include <cstdint>

#include "processor/CpuIdSource.h"

namespace k7q::processor {

inline constexpr std::uint32_t kMmxBit = 0x00800000;
inline constexpr std::uint32_t kHyperThreadingBit = 0x10000000;

// The 12-character vendor identification ("GenuineIntel").
CString VendorId(const CpuIdSource& cpuid);

// The brand text up to its first zero byte, leading spaces kept; empty where the processor
// has no brand functions.
CString Brand(const CpuIdSource& cpuid);

// EDX of the feature-information function masked with `mask`: the bit itself, not 1.
int FeatureBits(const CpuIdSource& cpuid, std::uint32_t mask);

}  // namespace k7q::processor
