// SPDX-License-Identifier: MIT
// k7q_differential SEED COUNT: feeds COUNT generated inputs, spread over the probes, through the
// library and prints one record per input, then runs the sweeps. The first line names the platform
// properties in which the targets may rightly differ; the last line says the run ended.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Properties.h"
#include "differential/Probe.h"

namespace k7q::differential {
namespace {

template <class Check>
std::vector<Check>& Registered() {
  static std::vector<Check> checks;
  return checks;
}

template <class Check>
void Register(const Check& check) {
  auto& checks = Registered<Check>();
  checks.insert(std::upper_bound(checks.begin(), checks.end(), check,
                                 [](const Check& a, const Check& b) { return std::strcmp(a.name, b.name) < 0; }),
                check);
}

}  // namespace

ProbeRegistration::ProbeRegistration(const Probe& probe) { Register(probe); }
SweepRegistration::SweepRegistration(const Sweep& sweep) { Register(sweep); }

const std::vector<Probe>& Probes() { return Registered<Probe>(); }
const std::vector<Sweep>& Sweeps() { return Registered<Sweep>(); }

}  // namespace k7q::differential

int main(int argc, char** argv) {
  using namespace k7q::differential;
  if (argc != 3) {
    std::fprintf(stderr, "usage: k7q_differential SEED COUNT\n");
    return 2;
  }
  const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  const std::uint64_t count = std::strtoull(argv[2], nullptr, 10);
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

  std::printf("properties fileNamesIgnoreCase=%d\n", k7q::platform::kFileNamesIgnoreCase ? 1 : 0);
  const auto& probes = Probes();
  for (std::uint64_t index = 0; index < count; ++index) {
    InputGenerator random(seed, index);
    probes[index % probes.size()].run(index, random);
  }
  for (const Sweep& sweep : Sweeps()) sweep.run();
  std::printf("end %llu\n", static_cast<unsigned long long>(count));
  return std::fflush(stdout) == 0 ? 0 : 1;
}
