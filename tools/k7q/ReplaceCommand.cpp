// k7q replace TEXT FROM TO: K7QStringReplace on a copy of TEXT.
#include <optional>

#include "tools/k7q/Command.h"
#include "tools/k7q/Text.h"

namespace k7q::tool {
namespace {

// One character, or the terminator when the argument is empty.
std::optional<WCHAR> Character(const std::string& argument) {
  const k7q::WideString wide = k7q::Utf8ToWide(argument);
  if (wide.size() > 1) return std::nullopt;
  return wide.empty() ? WCHAR(0) : wide[0];
}

int Replace(const Arguments& arguments) {
  const auto from = arguments.size() == 3 ? Character(arguments[1]) : std::nullopt;
  const auto to = arguments.size() == 3 ? Character(arguments[2]) : std::nullopt;
  if (!from || !to) {
    std::fprintf(stderr, "k7q replace: expects a text and two characters (\"\" for the terminator)\n");
    return kUsage;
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
