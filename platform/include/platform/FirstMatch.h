// SPDX-License-Identifier: MIT
// The platform's first-match search: is there at least one entry that a path names?
#pragma once

#include <K7QFramework/PlatformTypes.h>

namespace k7q::platform {

// True when at least one file-system entry matches `path`; the last component may hold the
// wildcards '*' and '?', and a directory matches as well as a file. On failure the calling
// thread's last error is left as the failed lookup set it.
bool AnyEntryMatches(const WCHAR* path);

}  // namespace k7q::platform
