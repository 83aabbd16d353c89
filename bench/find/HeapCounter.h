// SPDX-License-Identifier: MIT
// Counts the bytes the program holds on the heap, so a run's peak can be set against the size
// of the list it produced.
#pragma once

#include <cstddef>

namespace k7q::bench {

std::size_t HeapInUse();
std::size_t HeapPeak();
// Starts a new peak from what is in use now.
void ResetHeapPeak();

}  // namespace k7q::bench
