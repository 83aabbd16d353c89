// SPDX-License-Identifier: MIT
// Numbers as the k7q commands read them from the command line.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace k7q::tool {

// A number in decimal, or in hexadecimal after "0x"; nothing when `text` is not such a number up
// to `largest`. A leading zero is no octal prefix: "010" is ten.
inline std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t largest) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > largest) return std::nullopt;
  return value;
}

}  // namespace k7q::tool
