// Between the tool's UTF-8 terminal text and the library's wide strings.
#pragma once

#include <K7QCommon.h>

#include <cstdio>
#include <string>

namespace k7q::tool {

inline CString ToCString(const std::string& utf8) { return CString(k7q::WideView(k7q::Utf8ToWide(utf8))); }

inline std::string ToUtf8(const CString& text) { return k7q::WideToUtf8(text.View()); }

inline CString NumberText(int value) { return CString(std::to_string(value).c_str()); }

// One "label: value" line, the labels aligned.
inline void PrintField(const char* label, const CString& value) {
  std::printf("%-10s %s\n", label, ToUtf8(value).c_str());
}

}  // namespace k7q::tool
