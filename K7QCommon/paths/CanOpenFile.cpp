// SPDX-License-Identifier: MIT
// K7QCanOpenFile: presence only; the entry is neither opened nor checked for access.
#include <K7QCommon.h>
#include "platform/FirstMatch.h"

int K7QCanOpenFile(const CString& path) { return k7q::platform::AnyEntryMatches(path.GetString()) ? 1 : 0; }
