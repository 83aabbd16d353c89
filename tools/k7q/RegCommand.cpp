// k7q reg get|set|get-dword|set-dword: the machine-wide settings below the vendor key.
#include <optional>

#include "Command.h"
#include "Number.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// The value name and the two or three levels that follow the action's own arguments.
struct Address {
  CString name, level1, level2, level3;
  bool hasLevel3 = false;

  const WCHAR* Level3() const { return hasLevel3 ? level3.GetString() : nullptr; }
  std::string Where() const {
    std::string levels = ToUtf8(level1) + "\\" + ToUtf8(level2);
    if (hasLevel3) levels += "\\" + ToUtf8(level3);
    return "'" + ToUtf8(name) + "' at levels " + levels;
  }
};

int Reg(const Arguments& arguments) {
  constexpr const char* kActions = "get, set, get-dword or set-dword";
  if (arguments.empty()) return UsageError("reg", std::string("expects an action: ") + kActions);
  const std::string& action = arguments[0];
  const bool setting = action == "set" || action == "set-dword";
  if (!setting && action != "get" && action != "get-dword") {
    return UsageError("reg", "unknown action '" + action + "', expects " + kActions);
  }
  // NAME [DATA] LEVEL1 LEVEL2 [LEVEL3]
  const std::size_t first = setting ? 3 : 2;
  if (arguments.size() != first + 2 && arguments.size() != first + 3) {
    return UsageError("reg", action + " expects NAME " + (setting ? "DATA " : "") + "LEVEL1 LEVEL2 [LEVEL3], " +
                                 Got(arguments.size() - 1));
  }
  Address at{ToCString(arguments[1]), ToCString(arguments[first]), ToCString(arguments[first + 1]), CString(),
             arguments.size() == first + 3};
  if (at.hasLevel3) at.level3 = ToCString(arguments[first + 2]);

  if (action == "get") {
    CString text;
    if (!K7QGetRegString(at.name, text, at.level1, at.level2, at.Level3())) {
      std::fprintf(stderr,
                   "k7q reg get: no readable text value %s (missing, not text, over 127 characters, or the key "
                   "cannot be opened for reading and writing)\n",
                   at.Where().c_str());
      return kFailure;
    }
    std::printf("%s\n", ToUtf8(text).c_str());
    return kSuccess;
  }
  if (action == "get-dword") {
    DWORD number = 0;
    if (!K7QGetRegDWORD(at.name, number, at.level1, at.level2, at.Level3())) {
      std::fprintf(stderr,
                   "k7q reg get-dword: no readable number value %s (missing, not a number, or the key cannot be "
                   "opened for reading and writing)\n",
                   at.Where().c_str());
      return kFailure;
    }
    std::printf("%lu\n", static_cast<unsigned long>(number));
    return kSuccess;
  }
  int written = 0;
  if (action == "set") {
    written = K7QSetRegString(at.name, ToCString(arguments[2]), at.level1, at.level2, at.Level3());
  } else {
    const auto number = ParseNumber(arguments[2], 0xFFFFFFFF);
    if (!number) {
      return UsageError("reg", "set-dword NUMBER '" + arguments[2] + "' is not a number from 0 to 4294967295");
    }
    written = K7QSetRegDWORD(at.name, *number, at.level1, at.level2, at.Level3());
  }
  if (!written) {
    std::fprintf(stderr, "k7q reg %s: the store refused to write %s (no write permission, or a damaged store)\n",
                 action.c_str(), at.Where().c_str());
    return kFailure;
  }
  return kSuccess;
}

const CommandRegistration registered{
    {"reg", "read or write a machine-wide setting below the vendor key",
     "get NAME LEVEL1 LEVEL2 [LEVEL3]\n"
     "       k7q reg set NAME TEXT LEVEL1 LEVEL2 [LEVEL3]\n"
     "       k7q reg get-dword NAME LEVEL1 LEVEL2 [LEVEL3]\n"
     "       k7q reg set-dword NAME NUMBER LEVEL1 LEVEL2 [LEVEL3]   (NUMBER decimal or 0x hex)",
     Reg}};

}  // namespace
}  // namespace k7q::tool
