// SPDX-License-Identifier: MIT
// The exported processor functions on this machine, against what its operating system reports.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include "support/ProcessorReport.h"
#include "support/TrimmedText.h"
#include "support/WideText.h"

namespace {

// Compares the exported processor answers with a report read from the operating system, then
// checks their lengths and values without that report.
TEST(LiveProcessor, AgreesWithTheOperatingSystem) {
  const ProcessorReport report = ReadProcessorReport();
  ASSERT_FALSE(report.vendor.empty()) << "the system reports no processor vendor";
  EXPECT_EQ(K7QGetCPUCount(), report.processorCount);
  EXPECT_EQ(Narrow(K7QCPUGetVID()), report.vendor);
  // The report's brand is trimmed, so padding in the exported text is removed before comparing.
  EXPECT_EQ(Trimmed(Narrow(K7QCPUGetBrand())), report.brand);
  EXPECT_EQ(K7QCPUIsMMX() != 0, report.mmx);
  EXPECT_EQ(K7QCPUIsSSE() != 0, report.sse);
  EXPECT_EQ(K7QCPUIsSSE2() != 0, report.sse2);
  EXPECT_EQ(K7QCPUIs3DNow() != 0, report.threeDNow);
  // The Windows report leaves this optional unset, and the comparison is then skipped.
  if (report.hyperThreading) {
    EXPECT_EQ(K7QCPUIsHT() != 0, *report.hyperThreading);
  }
}

TEST(LiveProcessor, AnswersInTheirDocumentedForms) {
  EXPECT_EQ(K7QCPUGetVID().GetLength(), 12);
  EXPECT_LE(K7QCPUGetBrand().GetLength(), 48);
  // A yes is the CPUID feature bit itself, not 1: bit 23 here, bit 28 for Hyper-Threading.
  EXPECT_TRUE(K7QCPUIsMMX() == 0 || K7QCPUIsMMX() == 0x00800000) << K7QCPUIsMMX();
  EXPECT_TRUE(K7QCPUIsHT() == 0 || K7QCPUIsHT() == 0x10000000) << K7QCPUIsHT();
  for (int answer : {K7QCPUIsSSE(), K7QCPUIsSSE2(), K7QCPUIs3DNow()}) EXPECT_TRUE(answer == 0 || answer == 1) << answer;
}

}  // namespace
