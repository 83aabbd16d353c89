// SPDX-License-Identifier: MIT
// What the operating system reports about the machine.
#pragma once

namespace k7q::platform {

// The number of processors online.
int ProcessorCount();

}  // namespace k7q::platform
