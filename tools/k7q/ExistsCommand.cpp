// k7q exists PATH: whether a path (wildcards allowed in its last part) names an entry.
#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

int Exists(const Arguments& arguments) {
  if (arguments.size() != 1) {
    return UsageError("exists", "expects one path, " + Got(arguments.size()));
  }
  const bool found = K7QCanOpenFile(ToCString(arguments[0])) != 0;
  std::printf("%s\n", found ? "yes" : "no");
  return found ? kSuccess : kFailure;
}

const CommandRegistration registered{
    {"exists", "answer yes (exit 0) when an entry matches PATH, else no (exit 1); wildcards * and ?", "PATH",
     Exists}};

}  // namespace
}  // namespace k7q::tool
