// SPDX-License-Identifier: MIT
#include "TextEscape.h"

namespace k7q::tool {
namespace {

// Converts wide text to UTF-8 in runs, breaking a run only at a unit that must be escaped. The
// surrogate tests keep a pair whole within its run and send a lone half to an escape.
bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string UnicodeEscape(unsigned unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  return {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF], kHex[unit & 0xF]};
}

std::string EscapeText(k7q::WideView text, UnitEscape escape) {
  std::string escaped;
  std::size_t plain = 0;  // where the run of text that needs no escape began
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned unit = static_cast<char16_t>(text[i]);
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
      ++i;
      continue;
    }
    std::string written = escape(unit);
    if (written.empty() && (IsHighSurrogate(unit) || IsLowSurrogate(unit))) written = UnicodeEscape(unit);
    if (written.empty()) continue;
    // Writes the pending run up to this unit, then its escape. If only unit 1 of "abc" is escaped,
    // "a" and the escape go out here and "c" after the loop.
    escaped += k7q::WideToUtf8(text.substr(plain, i - plain)) + written;
    plain = i + 1;
  }
  return escaped + k7q::WideToUtf8(text.substr(plain));
}

}  // namespace k7q::tool
