// SPDX-License-Identifier: MIT
// K7QStringReplace: in place, over the characters before the terminator as it stood on entry,
// so that a terminator written as `to` does not cut the walk short.
#include <K7QCommon.h>

#include <string>

int K7QStringReplace(WCHAR* text, WCHAR from, WCHAR to) {
  if (from == to) return 0;
  const std::size_t length = std::char_traits<WCHAR>::length(text);
  int count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == from) {
      text[i] = to;
      ++count;
    }
  }
  return count;
}
