// SPDX-License-Identifier: MIT
// Linux reports its processors in /proc/cpuinfo: one block per processor online.
#include "support/ProcessorReport.h"

#include <fstream>
#include <set>
#include <sstream>

#include "support/TrimmedText.h"

// Fills the report from /proc/cpuinfo, splitting each line at its first colon into key and value.
// Every "processor" line adds to the count, while vendor, brand and flags come from the first
// block alone.
ProcessorReport ReadProcessorReport() {
  ProcessorReport report;
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::set<std::string> flags;
  bool firstBlock = true;
  for (std::string line; std::getline(cpuinfo, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Trimmed(line.substr(0, colon));
    const std::string value = Trimmed(line.substr(colon + 1));
    if (key == "processor") {
      // True at a count of 1, false from 2 on, which closes the first block.
      firstBlock = ++report.processorCount == 1;
    } else if (firstBlock && key == "vendor_id") {
      report.vendor = value;
    } else if (firstBlock && key == "model name") {
      report.brand = value;
    } else if (firstBlock && key == "flags") {
      // Flags are kept as whole words, so "sse2" does not count as "sse".
      std::istringstream words(value);
      for (std::string flag; words >> flag;) flags.insert(flag);
    }
  }
  report.mmx = flags.count("mmx") != 0;
  report.sse = flags.count("sse") != 0;
  report.sse2 = flags.count("sse2") != 0;
  report.threeDNow = flags.count("3dnow") != 0;
  report.hyperThreading = flags.count("ht") != 0;
  return report;
}
