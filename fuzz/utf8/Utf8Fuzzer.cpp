// SPDX-License-Identifier: MIT
// The UTF-8 conversions: decoding never yields a lone surrogate, exact decoding re-encodes to the
// same bytes (so no overlong or out-of-range form gets through), and any UTF-16 without the byte
// escapes of file names survives the round trip with only its lone surrogates replaced. File
// names: any bytes come back as they were, and their text differs from the general decoding
// only where that has U+FFFD.
#include <K7QFramework/FileName.h>
#include <K7QFramework/Utf8.h>

#include <cstdint>
#include <string_view>

#include "support/FuzzCheck.h"

using k7q::fuzz::Require;

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text with every surrogate that has no partner replaced by U+FFFD.
k7q::WideString WithLoneSurrogatesReplaced(k7q::WideView text) {
  k7q::WideString out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<char16_t>(out[i]);
    if (IsHigh(c) && i + 1 < out.size() && IsLow(static_cast<char16_t>(out[i + 1]))) {
      ++i;
    } else if (IsHigh(c) || IsLow(c)) {
      out[i] = static_cast<WCHAR>(0xFFFD);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const k7q::WideString decoded = k7q::Utf8ToWide(bytes);
  Require(WithLoneSurrogatesReplaced(decoded) == decoded, "decoding yields no lone surrogate");
  const std::string encoded = k7q::WideToUtf8(decoded);
  Require(k7q::Utf8ToWide(encoded) == decoded, "re-encoded text decodes to the same units");
  if (decoded.find(static_cast<WCHAR>(0xFFFD)) == k7q::WideString::npos)
    Require(encoded == bytes, "text decoded without a replacement re-encodes to the same bytes");

  const k7q::WideString name = k7q::FileNameToWide(bytes);
  Require(k7q::WideToFileName(name) == bytes, "a file name's bytes survive the round trip");
  const CString text = k7q::FileNameToText(bytes);
  Require(text.View() == name && k7q::TextToFileName(text) == bytes, "a host's file name survives its CString");
  Require(name.size() == decoded.size(), "a file name decodes to as many units as text does");
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto unit = static_cast<char16_t>(name[i]);
    if (unit != static_cast<char16_t>(decoded[i]))
      Require(static_cast<char16_t>(decoded[i]) == 0xFFFD && unit >= 0xDC80 && unit <= 0xDCFF,
              "a file name differs from text only by the bytes that are not UTF-8");
  }

  // The same bytes as UTF-16 code units, little-endian, the byte escapes left out.
  k7q::WideString units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit < 0xDC80 || unit > 0xDCFF) units.push_back(static_cast<WCHAR>(unit));
  }
  Require(k7q::Utf8ToWide(k7q::WideToUtf8(units)) == WithLoneSurrogatesReplaced(units),
          "UTF-16 survives the round trip, lone surrogates replaced");
  return 0;
}
