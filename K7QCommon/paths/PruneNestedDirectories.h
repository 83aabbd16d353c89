// SPDX-License-Identifier: MIT
// Drops from a list of normalised directories every one that lies inside, or equals, another.
#pragma once

#include <K7QFramework/CString.h>

#include <vector>

namespace k7q::paths {

// Afterwards no entry begins with another; of equal entries the later stays; the survivors
// keep their order.
void PruneNestedDirectories(std::vector<CString>& directories);

}  // namespace k7q::paths
