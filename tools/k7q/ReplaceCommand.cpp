// SPDX-License-Identifier: MIT
// k7q replace TEXT FROM TO: K7QStringReplace on a copy of TEXT.
#include <optional>

#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// One character, or the terminator when the argument is empty. Read as TEXT is, so that a byte
// that is not UTF-8 can be replaced too.
std::optional<WCHAR> Character(const std::string& argument) {
  const CString wide = ToCString(argument);
  if (wide.GetLength() > 1) return std::nullopt;
  return wide.IsEmpty() ? WCHAR(0) : wide.GetAt(0);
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
  // Read as every path and name of k7q is: on Linux a byte that is not UTF-8 stays that byte.
  k7q::WideString buffer(ToCString(operands[0]).View());
  const int replaced = K7QStringReplace(buffer.data(), *from, *to);
  // What readers of the buffer see: the text up to its first terminator.
  PrintField("text:", CString(buffer.c_str()));
  PrintField("replaced:", NumberText(replaced));
  return kSuccess;
}

}  // namespace k7q::tool
