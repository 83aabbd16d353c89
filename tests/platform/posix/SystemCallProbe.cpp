// SPDX-License-Identifier: MIT
// A source of a portable floor that calls the system itself, which the build's check refuses.
#include <unistd.h>

int ProbeProcessNumber() { return static_cast<int>(getpid()); }
