// SPDX-License-Identifier: MIT
// Between the tool's terminal text (UTF-8, and file names' own bytes on Linux) and the library's
// wide strings.
#pragma once

#include <K7QCommon.h>

#include <string>
#include <string_view>

#include "platform/LastError.h"
#include "platform/ProgramText.h"
#include "platform/Registry.h"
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

// A message found for `code`, on one line; "error N" where there was none.
inline std::string MessageLine(bool found, const CString& text, long long code) {
  if (!found) return "error " + std::to_string(code);
  std::string line = ToText(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The system's text for an error code, on one line.
inline std::string ErrorText(DWORD code) {
  CString text;
  return MessageLine(platform::SystemErrorText(code, text), text, code);
}

// The text for a return code of the registry's calls, on one line.
inline std::string RegistryErrorText(LONG status) {
  CString text;
  return MessageLine(platform::RegistryStatusText(status, text), text, status);
}

}  // namespace k7q::tool
