// SPDX-License-Identifier: MIT
// The processor functions hosts call: each asks the processor afresh and keeps nothing.
#include <K7QCommon.h>
#include "processor/InstructionSet.h"
#include "processor/ProcessorIdentity.h"
#include "platform/SystemInfo.h"

using k7q::platform::ExecuteCpuId;

// Binds the library's CPUID readers to the real instruction and exports them as plain functions;
// the processor count comes from the platform layer instead.
int K7QGetCPUCount() { return k7q::platform::ProcessorCount(); }

CString K7QCPUGetVID() { return k7q::processor::VendorId(ExecuteCpuId); }

CString K7QCPUGetBrand() { return k7q::processor::Brand(ExecuteCpuId); }

// Answers the masked bit itself, 0x00800000 when set, so callers compare with zero; the SSE, SSE2
// and 3DNow answers are exactly 1 or 0.
int K7QCPUIsMMX() { return k7q::processor::FeatureBits(ExecuteCpuId, k7q::processor::kMmxBit); }

int K7QCPUIsSSE() { return k7q::processor::ProbeInstructionSet(k7q::processor::kSse, ExecuteCpuId); }

int K7QCPUIsSSE2() { return k7q::processor::ProbeInstructionSet(k7q::processor::kSse2, ExecuteCpuId); }

int K7QCPUIs3DNow() { return k7q::processor::ProbeInstructionSet(k7q::processor::k3DNow, ExecuteCpuId); }

int K7QCPUIsHT() { return k7q::processor::FeatureBits(ExecuteCpuId, k7q::processor::kHyperThreadingBit); }
