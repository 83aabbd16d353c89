// SPDX-License-Identifier: MIT
// How k7q reg list writes a key's path, a value's name, type and data: escaped so that a line is
// always one line, and as JSON.
#pragma once

#include <K7QCommon.h>

#include <string>
#include <vector>

#include "Json.h"

namespace k7q::tool {

// One value as the registry hands it over.
struct ListedValue {
  CString name;
  DWORD type;
  std::vector<unsigned char> data;
};

// A name or a key path on one line: backslash, tab, newline and carriage return as \\ \t \n \r,
// the other control characters (U+0000-U+001F, U+007F-U+009F) as \xHH, the line and paragraph
// separators and a surrogate without its partner as \uHHHH; the rest as UTF-8.
std::string LineText(const CString& text);

// "KEY<tab>NAME<tab>TYPE<tab>DATA" for a value of the key at `keyPath`.
std::string ValueLine(const CString& keyPath, const ListedValue& value);

// {"name":...,"type":...,"data":...}
JsonObject ValueJson(const ListedValue& value);

}  // namespace k7q::tool
