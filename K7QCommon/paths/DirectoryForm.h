// SPDX-License-Identifier: MIT
// One comparable form for directory strings, and the prefix test that relates two of them.
#pragma once

#include <K7QFramework/CString.h>

namespace k7q::paths {

// Lower-cases when asked, turns '/' into '\', and collapses the text as the full-path rule does,
// without the current directory or the file system: empty, "." and ".." components go, ".."
// taking the one before it but never a root ("c:\", "\", "\\server\share\") or a ".." kept at
// the start of a relative path. A non-empty result ends in '\'. In a relative one ".\" follows
// the climbs ("..\.\x\", ".\x\"): so the directory it starts from is a prefix of what lies
// below it, and a path that climbs less is no prefix of one that climbs more.
// Two forms stay as they are: the empty string and a bare drive ("c:"), each the current
// directory of its kind.
void NormalizeDirectory(CString& directory, bool lowerCase);

// Exact, character-by-character prefix test: an empty prefix begins every text.
bool BeginsWith(const CString& text, const CString& prefix);

}  // namespace k7q::paths
