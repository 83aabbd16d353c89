// SPDX-License-Identifier: MIT
// File names on POSIX systems are bytes, mostly UTF-8; the library's text is UTF-16. A byte
// that begins no valid UTF-8 sequence (0x80 to 0xFF) becomes the lone low surrogate
// U+DC80 to U+DCFF, which no valid UTF-8 gives, and turns back into that byte on the way to the
// system, as the general conversion to UTF-8 turns it: every name read from the file system
// names the same entry again. Every conversion between file names and text in the Linux layer
// goes through this pair; other text read in (messages, settings) keeps the general decoding,
// where a bad byte is U+FFFD.
#pragma once

#include <K7QFramework/Utf8.h>

#include <string>
#include <string_view>

namespace k7q::platform {

inline void AppendFileNameToWide(std::string_view name, WideString& wide) {
  detail::DecodeUtf8(name, wide, [](unsigned char byte) { return static_cast<WCHAR>(0xDC00 + byte); });
}

inline WideString FileNameToWide(std::string_view name) {
  WideString wide;
  wide.reserve(name.size());
  AppendFileNameToWide(name, wide);
  return wide;
}

inline std::string WideToFileName(WideView wide) { return WideToUtf8(wide); }

}  // namespace k7q::platform
