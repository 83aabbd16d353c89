// SPDX-License-Identifier: MIT
// k7q replace TEXT FROM TO: K7QStringReplace on a copy of TEXT.
#include <optional>

#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// One character, or the terminator when the argument is empty.
std::optional<WCHAR> Character(const std::string& argument) {
  const k7q::WideString wide = k7q::Utf8ToWide(argument);
  if (wide.size() > 1) return std::nullopt;
  return wide.empty() ? WCHAR(0) : wide[0];
}

}  // namespace

int Replace(const Invocation& call) {
  const Arguments& operands = call.operands;
  if (operands.size() != 3) return UsageError(call, "expects TEXT, FROM and TO, " + Got(operands.size()));
  const auto from = Character(operands[1]);
  const auto to = Character(operands[2]);
  if (!from || !to) {
    const char* name = from ? "TO" : "FROM";
    return UsageError(call, std::string(name) + " '" + operands[from ? 2 : 1] +
                                "' is more than one character (\"\" is the terminator)");
  }
  k7q::WideString buffer = k7q::Utf8ToWide(operands[0]);
  const int replaced = K7QStringReplace(buffer.data(), *from, *to);
  // What readers of the buffer see: the text up to its first terminator.
  PrintField("text:", CString(buffer.c_str()));
  PrintField("replaced:", NumberText(replaced));
  return kSuccess;
}

}  // namespace k7q::tool
