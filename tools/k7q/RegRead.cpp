// SPDX-License-Identifier: MIT
// k7q reg get and get-dword: a text or number value, printed.
#include "Json.h"
#include "RegAddress.h"

namespace k7q::tool {

// Looks up one registry value through the library and prints it. The address is read from the
// operands first; a lookup that fails is reported on standard error and ends in failure, so
// standard output carries a value or nothing. The text form can also be wrapped in a JSON object
// with its name and levels.
int RegGet(const Invocation& call) {
  const auto at = ReadAddress(call, 0);
  if (!at) return kUsage;
  CString text;
  if (!K7QGetRegString(at->name, text, at->Level(0), at->Level(1), at->Level(2))) {
    StandardError().Line("k7q reg get: no readable text value " + at->Where() +
                         " (missing, not text, over 127 characters, or the key cannot be opened for reading)");
    return kFailure;
  }
  if (call.Has(kJsonOption)) {
    StandardOutput().Line(
        JsonObject().Text("name", at->name).Texts("levels", at->levels).Text("value", text).Finished());
  } else {
    StandardOutput().Line(ToText(text));
  }
  return kSuccess;
}

int RegGetDword(const Invocation& call) {
  const auto at = ReadAddress(call, 0);
  if (!at) return kUsage;
  DWORD number = 0;
  if (!K7QGetRegDWORD(at->name, number, at->Level(0), at->Level(1), at->Level(2))) {
    StandardError().Line("k7q reg get-dword: no readable number value " + at->Where() +
                         " (missing, not a number, or the key cannot be opened for reading)");
    return kFailure;
  }
  // DWORD is unsigned, so a stored 0xFFFFFFFF prints as 4294967295, not as -1.
  StandardOutput().Line(std::to_string(number));
  return kSuccess;
}

}  // namespace k7q::tool
