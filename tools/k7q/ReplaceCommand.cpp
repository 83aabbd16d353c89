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

int Replace(const Arguments& arguments) {
  if (arguments.size() != 3) {
    return UsageError("replace", "expects TEXT, FROM and TO, " + Got(arguments.size()));
  }
  const auto from = Character(arguments[1]);
  const auto to = Character(arguments[2]);
  if (!from || !to) {
    const char* name = from ? "TO" : "FROM";
    return UsageError("replace", std::string(name) + " '" + arguments[from ? 2 : 1] +
                                     "' is more than one character (\"\" is the terminator)");
  }
  k7q::WideString buffer = k7q::Utf8ToWide(arguments[0]);
  const int replaced = K7QStringReplace(buffer.data(), *from, *to);
  // What readers of the buffer see: the text up to its first terminator.
  PrintField("text:", CString(buffer.c_str()));
  PrintField("replaced:", NumberText(replaced));
  return kSuccess;
}

const CommandRegistration registered{{"replace", "replace every FROM in TEXT by TO; show the text and the count",
                                      "TEXT FROM TO  (one character each; \"\" is the terminator)", Replace}};

}  // namespace
}  // namespace k7q::tool
