// SPDX-License-Identifier: MIT
// The functions the differential driver feeds. Each lives in its own source and registers itself,
// so that a new family's probe is one new file.
#pragma once

#include <cstdint>
#include <vector>

#include "differential/InputGenerator.h"

namespace k7q::differential {

struct Probe {
  const char* name;
  // Makes one input from `random`, feeds it, and writes its record.
  void (*run)(std::uint64_t index, InputGenerator& random);
};

// `static const ProbeRegistration registered{{name, run}};` in a probe's source.
struct ProbeRegistration {
  explicit ProbeRegistration(const Probe& probe);
};

// In the order of their names, the same on both targets whatever the order of static start-up.
const std::vector<Probe>& Probes();

// A check that covers a whole input space once a run instead of drawing inputs. It prints the line
// "sweep NAME UNITS" and then its records, each field one unit of what it covers.
struct Sweep {
  const char* name;
  void (*run)();
};

struct SweepRegistration {
  explicit SweepRegistration(const Sweep& sweep);
};

// In the order of their names, after every probe.
const std::vector<Sweep>& Sweeps();

}  // namespace k7q::differential
