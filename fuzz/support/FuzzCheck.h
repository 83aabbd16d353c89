// SPDX-License-Identifier: MIT
// What every fuzz target needs: a check that stops the run with the broken promise named, and
// the fuzzer's bytes as wide text.
#pragma once

#include <K7QFramework/CString.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace k7q::fuzz {

// A finding: libFuzzer saves the input that got here.
inline void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

// The bytes read as UTF-8, so that seeds are plain text; NUL bytes stay in as terminators.
inline CString WideText(const std::uint8_t* data, std::size_t size) {
  return CString(k7q::WideView(k7q::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size))));
}

inline bool IsSeparator(WCHAR c) { return c == '\\' || c == '/'; }

// The text split at its line breaks: seeds hold one directory, path or name a line.
inline std::vector<CString> Lines(const CString& text) {
  std::vector<CString> lines;
  const k7q::WideView all = text.View();
  std::size_t start = 0;
  for (std::size_t end; (end = all.find(WCHAR('\n'), start)) != k7q::WideView::npos; start = end + 1)
    lines.emplace_back(all.substr(start, end - start));
  lines.emplace_back(all.substr(start));
  return lines;
}

}  // namespace k7q::fuzz
