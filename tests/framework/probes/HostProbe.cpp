// SPDX-License-Identifier: MIT
// The smallest host: the wrong-host test compiles it at language levels and with a string
// layout that the public header must refuse, and once as it should be built.
#include <K7QCommon.h>

int Probe() { return CString(K7Q_TEXT("host")).GetLength(); }
