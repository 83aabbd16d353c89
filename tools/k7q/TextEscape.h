// SPDX-License-Identifier: MIT
// Wide text as UTF-8 with chosen code units escaped: the one walk behind the JSON strings and the
// lines of reg list.
#pragma once

#include <K7QFramework/Utf8.h>

#include <string>

namespace k7q::tool {

// What a code unit is written as, or empty for the unit itself.
using UnitEscape = std::string (*)(unsigned unit);

// `text` as UTF-8, each code unit that `escape` gives a text for written as that text. A surrogate
// without its partner always goes to `escape` (UTF-8 cannot hold it); a pair never does.
std::string EscapeText(k7q::WideView text, UnitEscape escape);

// "\u" and four lower-case hexadecimal digits.
std::string UnicodeEscape(unsigned unit);

}  // namespace k7q::tool
