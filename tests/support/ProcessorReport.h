// SPDX-License-Identifier: MIT
// What the operating system itself reports of this machine's processors: the oracle for the
// live processor answers.
#pragma once

#include <optional>
#include <string>

struct ProcessorReport {
  int processorCount = 0;
  std::string vendor;
  std::string brand;  // without leading or trailing spaces, as systems show it
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
  bool threeDNow = false;
  std::optional<bool> hyperThreading;  // where the system reports it
};

ProcessorReport ReadProcessorReport();
