// SPDX-License-Identifier: MIT
// On Windows the functions run on the system's registry, in whatever prefix or machine runs them.
#include "settings/SettingsBench.h"

namespace k7q::bench {

void UseBenchmarkStore() {}

std::vector<Measurement> MeasureFloor(double) { return {}; }

std::function<void()> AnchorRead(std::string*) { return {}; }

}  // namespace k7q::bench
