// The UTF-8 conversions: decoding never yields a lone surrogate, exact decoding re-encodes to the
// same bytes (so no overlong or out-of-range form gets through), and any UTF-16 survives the round
// trip with only its lone surrogates replaced.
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

  // The same bytes as UTF-16 code units, little-endian.
  k7q::WideString units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<WCHAR>(data[i] | (data[i + 1] << 8)));
  Require(k7q::Utf8ToWide(k7q::WideToUtf8(units)) == WithLoneSurrogatesReplaced(units),
          "UTF-16 survives the round trip, lone surrogates replaced");
  return 0;
}
