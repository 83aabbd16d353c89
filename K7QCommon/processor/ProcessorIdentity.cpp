// SPDX-License-Identifier: MIT
// Texts and feature bits as the identification instruction lays them out.
#include "processor/ProcessorIdentity.h"

namespace k7q::processor {
namespace {

// Lays the register's bytes out as text, lowest byte first.
char* Append(char* to, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) *to++ = static_cast<char>((value >> shift) & 0xFF);
  return to;
}

}  // namespace

CString VendorId(const CpuIdSource& cpuid) {
  char text[13] = {};
  const platform::CpuIdRegisters r = cpuid(kVendorFunction);
  Append(Append(Append(text, r.ebx), r.edx), r.ecx);
  return CString(text);
}

CString Brand(const CpuIdSource& cpuid) {
  char text[49] = {};  // the last byte stays zero, so a full 48-byte brand is terminated too
  if (!ReachesExtendedFunction(cpuid, kLastBrandFunction)) return CString();
  char* next = text;
  for (std::uint32_t function = kFirstBrandFunction; function <= kLastBrandFunction; ++function) {
    const platform::CpuIdRegisters r = cpuid(function);
    next = Append(Append(Append(Append(next, r.eax), r.ebx), r.ecx), r.edx);
  }
  return CString(text);
}

int FeatureBits(const CpuIdSource& cpuid, std::uint32_t mask) {
  return static_cast<int>(cpuid(kFeatureFunction).edx & mask);
}

}  // namespace k7q::processor
