// SPDX-License-Identifier: MIT
// printf-style formatting into wide text, with the format checked against the argument types
// at compile time: a conversion that does not fit its argument does not build.
//
// Conversions: %d %i %u %x %X %o %c %s %%, with the flags - + space 0 #, a width, a precision
// and the length modifiers hh h l ll. Integers without ll are 32-bit at most (as long is on
// Windows); %s takes wide text or a CString; %c takes one wide character.
#pragma once

#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

class CString;

namespace k7q::format {

enum class ArgClass { Integer, Text, Unsupported };

struct Conversion {
  bool leftAlign = false, plusSign = false, spaceSign = false, zeroPad = false, alternate = false;
  int width = 0;
  int precision = -1;
  int lengthBits = 32;   // 8 for hh, 16 for h, 64 for ll
  WCHAR kind = 0;        // the conversion letter; 0 when the text is malformed
};

// Reads the conversion that starts after a '%' at text[at]; returns the index after it.
constexpr std::size_t ParseConversion(const WCHAR* text, std::size_t at, Conversion& out) {
  out = Conversion{};
  for (;; ++at) {
    const WCHAR c = text[at];
    if (c == '-') out.leftAlign = true;
    else if (c == '+') out.plusSign = true;
    else if (c == ' ') out.spaceSign = true;
    else if (c == '0') out.zeroPad = true;
    else if (c == '#') out.alternate = true;
    else break;
  }
  for (; text[at] >= '0' && text[at] <= '9'; ++at) out.width = out.width * 10 + (text[at] - '0');
  if (text[at] == '.') {
    out.precision = 0;
    for (++at; text[at] >= '0' && text[at] <= '9'; ++at) out.precision = out.precision * 10 + (text[at] - '0');
  }
  if (text[at] == 'h') {
    out.lengthBits = text[at + 1] == 'h' ? 8 : 16;
    at += out.lengthBits == 8 ? 2 : 1;
  } else if (text[at] == 'l') {
    out.lengthBits = text[at + 1] == 'l' ? 64 : 32;
    at += out.lengthBits == 64 ? 2 : 1;
  }
  switch (text[at]) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': case 's': case '%':
      out.kind = text[at];
      return at + 1;
    default:
      out.kind = 0;
      return at;
  }
}

template <class T>
consteval ArgClass ClassOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, CString> || std::is_same_v<std::decay_t<U>, const WCHAR*> ||
                std::is_same_v<std::decay_t<U>, WCHAR*>)
    return ArgClass::Text;
  else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool>)
    return ArgClass::Integer;
  else
    return ArgClass::Unsupported;
}

// Not constexpr on purpose: reaching it during constant evaluation is the compile-time error.
inline void format_text_does_not_match_its_arguments() {}

template <class... Args>
consteval void Validate(const WCHAR* text) {
  constexpr ArgClass classes[] = {ClassOf<Args>()..., ArgClass::Unsupported};
  constexpr std::size_t sizes[] = {sizeof(Args)..., 0};
  std::size_t next = 0;
  for (std::size_t at = 0; text[at] != 0;) {
    if (text[at++] != '%') continue;
    Conversion conversion;
    at = ParseConversion(text, at, conversion);
    if (conversion.kind == 0) format_text_does_not_match_its_arguments();
    if (conversion.kind == '%') continue;
    if (next == sizeof...(Args)) format_text_does_not_match_its_arguments();
    const bool wantsText = conversion.kind == 's';
    const bool fits = wantsText ? classes[next] == ArgClass::Text
                                : classes[next] == ArgClass::Integer &&
                                      sizes[next] * 8 <= static_cast<std::size_t>(conversion.lengthBits < 32 ? 32 : conversion.lengthBits);
    if (!fits) format_text_does_not_match_its_arguments();
    ++next;
  }
  if (next != sizeof...(Args)) format_text_does_not_match_its_arguments();
}

// A format text that has been checked against the argument types Args.
template <class... Args>
class CheckedText {
 public:
  template <std::size_t N>
  consteval CheckedText(const WCHAR (&text)[N]) : text_(text) {  // NOLINT: implicit on purpose
    Validate<Args...>(text);
  }
  constexpr const WCHAR* get() const { return text_; }

 private:
  const WCHAR* text_;
};

// One argument as the renderer sees it.
struct Argument {
  bool isText = false;
  bool isSigned = false;
  std::uint64_t bits = 0;
  WideView text;
};

inline void AppendPadded(WideString& out, WideView body, const Conversion& c, WideView prefix = {}) {
  const std::size_t length = body.size() + prefix.size();
  const std::size_t width = c.width > 0 ? static_cast<std::size_t>(c.width) : 0;
  const std::size_t pad = width > length ? width - length : 0;
  if (!c.leftAlign && !(c.zeroPad && c.precision < 0 && c.kind != 's' && c.kind != 'c')) out.append(pad, WCHAR(' '));
  out.append(prefix);
  if (!c.leftAlign && c.zeroPad && c.precision < 0 && c.kind != 's' && c.kind != 'c') out.append(pad, WCHAR('0'));
  out.append(body);
  if (c.leftAlign) out.append(pad, WCHAR(' '));
}

inline void RenderInteger(WideString& out, const Conversion& c, const Argument& arg) {
  const int bits = c.lengthBits;
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  std::uint64_t magnitude = arg.bits & mask;
  bool negative = false;
  if (c.kind == 'd' || c.kind == 'i') {
    const std::uint64_t signBit = std::uint64_t{1} << (bits - 1);
    if (magnitude & signBit) {
      negative = true;
      magnitude = (~magnitude + 1) & mask;
    }
  }
  const unsigned base = c.kind == 'x' || c.kind == 'X' ? 16 : c.kind == 'o' ? 8 : 10;
  const char* digits = c.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  WCHAR buffer[80];
  std::size_t used = 0;
  for (std::uint64_t v = magnitude; v != 0; v /= base) buffer[sizeof(buffer) / sizeof(WCHAR) - ++used] = WCHAR(digits[v % base]);
  WideString body(WideView(buffer + sizeof(buffer) / sizeof(WCHAR) - used, used));
  const std::size_t minimum = c.precision < 0 ? 1 : static_cast<std::size_t>(c.precision);
  if (body.size() < minimum) body.insert(0, minimum - body.size(), WCHAR('0'));
  WideString prefix;
  if (negative) prefix = WideString(1, WCHAR('-'));
  else if ((c.kind == 'd' || c.kind == 'i') && c.plusSign) prefix = WideString(1, WCHAR('+'));
  else if ((c.kind == 'd' || c.kind == 'i') && c.spaceSign) prefix = WideString(1, WCHAR(' '));
  if (c.alternate && magnitude != 0 && base == 16) prefix = {WCHAR('0'), WCHAR(c.kind)};
  if (c.alternate && base == 8 && body[0] != '0') body.insert(0, 1, WCHAR('0'));
  AppendPadded(out, body, c, prefix);
}

inline void Render(WideString& out, const WCHAR* text, const Argument* args) {
  std::size_t next = 0;
  for (std::size_t at = 0; text[at] != 0;) {
    if (text[at] != '%') {
      out.push_back(text[at++]);
      continue;
    }
    Conversion c;
    at = ParseConversion(text, at + 1, c);
    if (c.kind == '%') {
      out.push_back(WCHAR('%'));
    } else if (c.kind == 's') {
      WideView body = args[next++].text;
      if (c.precision >= 0 && body.size() > static_cast<std::size_t>(c.precision)) body = body.substr(0, static_cast<std::size_t>(c.precision));
      AppendPadded(out, body, c);
    } else if (c.kind == 'c') {
      const WCHAR one = static_cast<WCHAR>(args[next++].bits);
      AppendPadded(out, WideView(&one, 1), c);
    } else {
      RenderInteger(out, c, args[next++]);
    }
  }
}

}  // namespace k7q::format
