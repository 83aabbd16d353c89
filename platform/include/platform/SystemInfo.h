// SPDX-License-Identifier: MIT
// What the operating system reports about the machine.
#pragma once

namespace k7q::platform {

// The number of processors online.
int ProcessorCount();

// Whether the process may map only so much address space (ulimit -v). A thread then takes a
// share of it that no allocation of its own asks for, and that stays taken after it ends: its
// stack, and the C library's heap arena of its own.
bool AddressSpaceLimited();

}  // namespace k7q::platform
