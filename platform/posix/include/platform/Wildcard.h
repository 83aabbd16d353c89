// SPDX-License-Identifier: MIT
// Name matching by the Windows wildcard rules, on Linux: '*' stands for any run of characters,
// '?' for one character, a closing ".*" for any extension or none, so that "*.*" stands for
// every name. Letter case counts.
#pragma once

#include <K7QFramework/Utf8.h>

namespace k7q::platform {

bool HasWildcards(WideView pattern);

bool WildcardMatches(WideView pattern, WideView name);

}  // namespace k7q::platform
