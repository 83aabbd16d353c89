// SPDX-License-Identifier: MIT
// The processor answers decoded from the register sets that some real processors give (the
// published values of those models), fed through the CPUID seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "processor/InstructionSet.h"
#include "processor/ProcessorIdentity.h"
#include "support/WideText.h"

namespace {

using k7q::platform::CpuIdRegisters;
using Functions = std::vector<std::pair<std::uint32_t, CpuIdRegisters>>;

// Pairs the CPUID register sets of one processor with the texts and flags that decoding them must
// give. Replay turns the sets into the source that the decoders read, and the parameterised test
// below runs once for each recording. A separate test replays an empty set to try codes that name
// no known instruction set.
struct Recording {
  const char* name;
  Functions functions;
  const char* vendor;
  const char* brand;
  // The first two hold the masked feature bit, such as 0x00800000; the other three hold 0 or 1.
  int mmx, hyperThreading, sse, sse2, threeDNow;
};

// GoogleTest finds this by argument-dependent lookup and prints the recording's name in failures
// instead of the bytes of the struct.
void PrintTo(const Recording& recording, std::ostream* out) { *out << recording.name; }

// A function missing from a recording answers all ones, so that reading a function the
// processor does not have shows in the texts and flags.
k7q::processor::CpuIdSource Replay(const Functions& functions) {
  // The list is captured by reference, so it must outlive the returned source. Both callers pass a
  // named object for that reason, not a temporary.
  return [&functions](std::uint32_t function) {
    for (const auto& [recorded, registers] : functions)
      if (recorded == function) return registers;
    return CpuIdRegisters{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  };
}

// Vendor registers in the order EAX, EBX, ECX, EDX.
constexpr CpuIdRegisters Intel(std::uint32_t highest) { return {highest, 0x756E6547, 0x6C65746E, 0x49656E69}; }
// The vendor text runs through EBX, EDX and then ECX, so the last register given here holds the
// middle four letters.
constexpr CpuIdRegisters Amd(std::uint32_t highest) { return {highest, 0x68747541, 0x444D4163, 0x69746E65}; }
constexpr CpuIdRegisters Centaur(std::uint32_t highest) { return {highest, 0x746E6543, 0x736C7561, 0x48727561}; }

// The brands cover the edges of the 48-byte text: one ends early at a zero byte, one is padded in
// front, and one fills all 48 characters and leaves no terminator in the registers.
const Recording kRecordings[] = {
    {"CoreI7_8700",
     {{0x00000000, Intel(0x16)},
      {0x00000001, {0x000906EA, 0x05100800, 0x7FFAFBBF, 0xBFEBFBFF}},
      {0x80000000, {0x80000008, 0, 0, 0}},
      {0x80000001, {0, 0, 0x00000121, 0x2C100800}},
      {0x80000002, {0x65746E49, 0x2952286C, 0x726F4320, 0x4D542865}},
      {0x80000003, {0x37692029, 0x3037382D, 0x50432030, 0x20402055}},
      {0x80000004, {0x30322E33, 0x007A4847, 0x00000000, 0x00000000}}},
     "GenuineIntel", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", 0x00800000, 0x10000000, 1, 1, 0},
    {"Athlon64_3200",
     {{0x00000000, Amd(0x1)},
      {0x00000001, {0x00000FF0, 0x00000800, 0x00000000, 0x078BFBFF}},
      {0x80000000, {0x80000018, 0, 0, 0}},
      {0x80000001, {0x00000FF0, 0, 0x00000000, 0xE1D3FBFF}},
      {0x80000002, {0x20444D41, 0x6C687441, 0x74286E6F, 0x3620296D}},
      {0x80000003, {0x72502034, 0x7365636F, 0x20726F73, 0x30303233}},
      {0x80000004, {0x0000002B, 0x00000000, 0x00000000, 0x00000000}}},
     "AuthenticAMD", "AMD Athlon(tm) 64 Processor 3200+", 0x00800000, 0, 1, 1, 1},
    {"Pentium4_RightJustifiedBrand",
     {{0x00000000, Intel(0x2)},
      {0x00000001, {0x00000F29, 0x00020809, 0x00004400, 0xBFEBFBFF}},
      {0x80000000, {0x80000004, 0, 0, 0}},
      {0x80000001, {0, 0, 0, 0}},
      {0x80000002, {0x20202020, 0x20202020, 0x20202020, 0x6E492020}},
      {0x80000003, {0x286C6574, 0x50202952, 0x69746E65, 0x52286D75}},
      {0x80000004, {0x20342029, 0x20555043, 0x30382E32, 0x007A4847}}},
     "GenuineIntel", "              Intel(R) Pentium(R) 4 CPU 2.80GHz", 0x00800000, 0x10000000, 1, 1, 0},
    {"Nano_FullLengthBrand",
     {{0x00000000, Centaur(0xA)},
      {0x00000001, {0x000006F2, 0x00000800, 0x00C3E3BD, 0xAFC9FBFF}},
      {0x80000000, {0x80000006, 0, 0, 0}},
      {0x80000001, {0, 0, 0x00000001, 0x20100800}},
      {0x80000002, {0x20414956, 0x6F6E614E, 0x6F727020, 0x73736563}},
      {0x80000003, {0x5520726F, 0x30353232, 0x2E312820, 0x7A484733}},
      {0x80000004, {0x70614320, 0x656C6261, 0x20402029, 0x2B362E31}}},
     "CentaurHauls", "VIA Nano processor U2250 (1.3GHz Capable) @ 1.6+", 0x00800000, 0, 1, 1, 0},
    // Extended functions up to 0x80000001: 3DNow! is read there, but there is no brand.
    {"ExtendedFeaturesWithoutBrand",
     {{0x00000000, Amd(0x1)},
      {0x00000001, {0x0000058C, 0, 0, 0x008021BF}},
      {0x80000000, {0x80000001, 0, 0, 0}},
      {0x80000001, {0x0000058C, 0, 0, 0x808029BF}}},
     "AuthenticAMD", "", 0x00800000, 0, 0, 0, 1},
    // No extended functions: 0x80000000 answers with basic data, far below the extended range.
    {"PentiumIII_NoExtendedFunctions",
     {{0x00000000, Intel(0x3)},
      {0x00000001, {0x00000683, 0, 0, 0x0383F9FF}},
      {0x80000000, {0x03020101, 0, 0, 0x0C040843}}},
     "GenuineIntel", "", 0x00800000, 0, 1, 0, 0},
};

class RecordedProcessor : public testing::TestWithParam<Recording> {};

TEST_P(RecordedProcessor, GivesTheTextsAndFlagsOfThatProcessor) {
  using namespace k7q::processor;
  const Recording& r = GetParam();
  const CpuIdSource cpuid = Replay(r.functions);
  EXPECT_EQ(Narrow(VendorId(cpuid)), r.vendor);
  // Compared untrimmed, because the right-justified recording expects its leading spaces to be
  // kept.
  EXPECT_EQ(Narrow(Brand(cpuid)), r.brand);
  EXPECT_EQ(FeatureBits(cpuid, kMmxBit), r.mmx);
  EXPECT_EQ(FeatureBits(cpuid, kHyperThreadingBit), r.hyperThreading);
  EXPECT_EQ(ProbeInstructionSet(kSse, cpuid), r.sse);
  EXPECT_EQ(ProbeInstructionSet(kSse2, cpuid), r.sse2);
  // This flag is read from function 0x80000001, which must first be known to exist. The Pentium
  // III recording answers 0x03020101 for the highest extended function, which is below 0x80000001;
  // reading on regardless would get all ones from Replay and give 1 instead of 0.
  EXPECT_EQ(ProbeInstructionSet(k3DNow, cpuid), r.threeDNow);
}

// The recording's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Recordings, RecordedProcessor, testing::ValuesIn(kRecordings),
                         [](const testing::TestParamInfo<Recording>& recording) { return std::string(recording.param.name); });

TEST(ProbeInstructionSet, AnswersNoForCodesItDoesNotKnow) {
  // With nothing recorded, each function answers all ones and each feature bit reads as set. A 0
  // below can therefore only come from the code being rejected, not from a missing feature.
  const Functions allOnes;
  const auto cpuid = Replay(allOnes);
  for (int code : {0, 1, 3, 6, 16, -1}) EXPECT_EQ(k7q::processor::ProbeInstructionSet(code, cpuid), 0) << code;
}

}  // namespace
