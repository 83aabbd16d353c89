// SPDX-License-Identifier: MIT
// Linux has no desktop to rely on: the message goes to standard error, as one line.
#include <cstdio>
#include <string>

#include "platform/MessageDisplay.h"

namespace k7q::platform {

void DisplayMessage(const CString& text, unsigned /*style*/, unsigned /*helpContext*/) {
  std::string line = WideToUtf8(text.View());
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace k7q::platform
