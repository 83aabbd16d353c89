// SPDX-License-Identifier: MIT
// Short ways between the tests' UTF-8 literals and the library's wide strings.
#pragma once

#include <K7QCommon.h>

#include <ostream>
#include <string>

inline CString Wide(const std::string& utf8) { return CString(k7q::WideView(k7q::Utf8ToWide(utf8))); }
inline std::string Narrow(const CString& text) { return k7q::WideToUtf8(text.View()); }
inline std::string Narrow(const WCHAR* text) { return k7q::WideToUtf8(text ? k7q::WideView(text) : k7q::WideView()); }

// GoogleTest prints a CString as its UTF-8 text.
inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << Narrow(text) << '"'; }
