// SPDX-License-Identifier: MIT
// Windows reports its processors in the hardware description of the registry and through
// the processor-feature query; it has no Hyper-Threading flag.
#include "support/ProcessorReport.h"

#include <windows.h>

#include <K7QFramework/Utf8.h>

#include "support/TrimmedText.h"

namespace {

std::string ProcessorText(const wchar_t* valueName) {
  wchar_t text[256] = {};
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", valueName, RRF_RT_REG_SZ,
                   nullptr, text, &size) != ERROR_SUCCESS)
    return {};
  return Trimmed(k7q::WideToUtf8(text));
}

}  // namespace

ProcessorReport ReadProcessorReport() {
  ProcessorReport report;
  report.processorCount = static_cast<int>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  report.vendor = ProcessorText(L"VendorIdentifier");
  report.brand = ProcessorText(L"ProcessorNameString");
  report.mmx = IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != 0;
  report.sse = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0;
  report.sse2 = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0;
  report.threeDNow = IsProcessorFeaturePresent(PF_3DNOW_INSTRUCTIONS_AVAILABLE) != 0;
  return report;
}
