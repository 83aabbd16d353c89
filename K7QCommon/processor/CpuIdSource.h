// SPDX-License-Identifier: MIT
// Where the processor functions get their CPUID registers: the instruction itself, or, in the
// tests, a recording of some processor.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/CpuId.h"

namespace k7q::processor {

using CpuIdSource = std::function<platform::CpuIdRegisters(std::uint32_t function)>;

// The identification functions the library reads.
inline constexpr std::uint32_t kVendorFunction = 0;
inline constexpr std::uint32_t kFeatureFunction = 1;
inline constexpr std::uint32_t kHighestExtendedFunction = 0x80000000;
inline constexpr std::uint32_t kExtendedFeatureFunction = 0x80000001;
inline constexpr std::uint32_t kFirstBrandFunction = 0x80000002;
inline constexpr std::uint32_t kLastBrandFunction = 0x80000004;

// Whether `function` is an extended function that this processor answers; above its highest
// one a processor returns unrelated data.
bool ReachesExtendedFunction(const CpuIdSource& cpuid, std::uint32_t function);

}  // namespace k7q::processor
