// One comparable form for directory strings, and the prefix test that relates two of them.
#pragma once

#include <K7QFramework/CString.h>

namespace k7q::paths {

// Lower-cases when asked, turns '/' into '\', and ends the string with '\' when it holds a
// '\' before its last character. "c:" and "media" stay as they are.
void NormalizeDirectory(CString& directory, bool lowerCase);

// Exact, character-by-character prefix test: an empty prefix begins every text.
bool BeginsWith(const CString& text, const CString& prefix);

}  // namespace k7q::paths
