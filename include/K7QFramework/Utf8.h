// SPDX-License-Identifier: MIT
// Conversion between UTF-8 and the UTF-16 code units of the wide character type.
// Malformed input never fails: each bad sequence or lone surrogate becomes U+FFFD, with one
// exception on the way to UTF-8: a lone U+DC80 to U+DCFF becomes the byte 0x80 to 0xFF. That is
// how Linux file names that are not UTF-8 come back from the library (a byte that begins no UTF-8
// sequence as such a surrogate, K7QFramework/FileName.h), so that every path it finds turns back
// into the bytes that name the file.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <string>
#include <string_view>

/// @file
/// @brief UTF-8 to and from the UTF-16 code units of `WCHAR`.

namespace k7q {

/// UTF-16 code units of the target's `WCHAR`, owned: what a `CString` holds.
using WideString = std::basic_string<WCHAR>;
/// UTF-16 code units of the target's `WCHAR`, not owned.
using WideView = std::basic_string_view<WCHAR>;

namespace detail {

// The one mapping between bytes that are not UTF-8 and text: the byte 0x80 to 0xFF stands as the
// lone low surrogate U+DC80 to U+DCFF, which no valid UTF-8 gives, and turns back into the byte.
constexpr WCHAR StrayByteToUnit(unsigned char byte) { return static_cast<WCHAR>(0xDC00 + byte); }
constexpr int UnitToStrayByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF ? unit - 0xDC00 : -1; }

// The one decoder: `invalid(byte)` gives the code unit for each byte that begins no valid
// sequence, so that text and file names can differ in that alone.
template <class InvalidByte>
void DecodeUtf8(std::string_view utf8, WideString& wide, InvalidByte invalid) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (!valid) {
      wide.push_back(invalid(lead));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      wide.push_back(static_cast<WCHAR>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<WCHAR>(0xDC00 + (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<WCHAR>(code));
    }
    i += length;
  }
}

// The one encoder: `lone(unit)` gives the byte for a surrogate without a partner, or -1 for
// U+FFFD in its place.
template <class LoneSurrogate>
void EncodeUtf8(WideView wide, std::string& utf8, LoneSurrogate lone) {
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t code = static_cast<char16_t>(wide[i]);
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size()) {
      const char32_t low = static_cast<char16_t>(wide[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      const int raw = lone(static_cast<char16_t>(code));
      if (raw >= 0) {
        utf8.push_back(static_cast<char>(raw));
        continue;
      }
      code = 0xFFFD;
    }
    if (code < 0x80) {
      utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
}

}  // namespace detail

/// Appends the UTF-16 form of UTF-8 text, so that one buffer serves many texts.
/// @param utf8 the text; each malformed sequence becomes U+FFFD.
/// @param wide the code units are appended; nothing in it is changed.
inline void AppendUtf8ToWide(std::string_view utf8, WideString& wide) {
  detail::DecodeUtf8(utf8, wide, [](unsigned char) { return static_cast<WCHAR>(0xFFFD); });
}

/// The UTF-16 form of UTF-8 text.
/// @param utf8 the text; each malformed sequence becomes U+FFFD.
/// @return Its code units.
inline WideString Utf8ToWide(std::string_view utf8) {
  WideString wide;
  wide.reserve(utf8.size());
  AppendUtf8ToWide(utf8, wide);
  return wide;
}

/// The UTF-8 form of UTF-16 text.
/// @param wide the code units; a lone U+DC80 to U+DCFF becomes the byte 0x80 to 0xFF (see
///             K7QFramework/FileName.h), any other lone surrogate U+FFFD.
/// @return The UTF-8 text.
inline std::string WideToUtf8(WideView wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  detail::EncodeUtf8(wide, utf8, detail::UnitToStrayByte);
  return utf8;
}

}  // namespace k7q
