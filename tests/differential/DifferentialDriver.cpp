// k7q_differential SEED COUNT: feeds COUNT generated inputs, spread over the probes, through the
// library and prints one record per input. The first line names the platform properties in which
// the targets may rightly differ; the last line says the run ended.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Properties.h"
#include "differential/Probe.h"

namespace k7q::differential {
namespace {

std::vector<Probe>& Registry() {
  static std::vector<Probe> probes;
  return probes;
}

}  // namespace

ProbeRegistration::ProbeRegistration(const Probe& probe) {
  auto& probes = Registry();
  probes.insert(std::upper_bound(probes.begin(), probes.end(), probe,
                                 [](const Probe& a, const Probe& b) { return std::strcmp(a.name, b.name) < 0; }),
                probe);
}

const std::vector<Probe>& Probes() { return Registry(); }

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
  std::printf("end %llu\n", static_cast<unsigned long long>(count));
  return std::fflush(stdout) == 0 ? 0 : 1;
}
