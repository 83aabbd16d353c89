// SPDX-License-Identifier: MIT
// Between the tool's terminal text (UTF-8, and file names' own bytes on Linux) and the library's
// wide strings.
#pragma once

#include <K7QCommon.h>

#include <string>
#include <string_view>

#include "platform/LastError.h"
#include "platform/ProgramText.h"
#include "Output.h"

namespace k7q::tool {

inline CString ToCString(const std::string& text) { return CString(k7q::WideView(platform::ProgramTextToWide(text))); }

inline std::string ToText(const CString& text) { return platform::WideToProgramText(text.View()); }

inline CString NumberText(int value) { return CString(std::to_string(value).c_str()); }

// One "label: value" line, the labels aligned.
inline void PrintField(std::string_view label, const CString& value) {
  std::string line(label);
  if (line.size() < 10) line.resize(10, ' ');
  StandardOutput().Line(line + " " + ToText(value));
}

// The system's text for an error code, on one line.
inline std::string ErrorText(DWORD code) {
  CString text;
  if (!platform::SystemErrorText(code, text)) return "error " + std::to_string(code);
  std::string line = ToText(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace k7q::tool
