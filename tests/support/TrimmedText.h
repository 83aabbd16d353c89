// SPDX-License-Identifier: MIT
// Text without its leading and trailing blanks, the form in which systems show processor names.
#pragma once

#include <string>
#include <string_view>

inline std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}
