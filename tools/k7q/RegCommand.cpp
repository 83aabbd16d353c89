// SPDX-License-Identifier: MIT
// k7q reg ACTION: the machine-wide settings below the vendor key. The table of actions; a new one
// is a line here, and its source beside the others.
#include "Command.h"

namespace k7q::tool {

// Each defined in the source named after its family: RegRead.cpp, RegWrite.cpp, RegList.cpp.
int RegGet(const Invocation& call);
int RegGetDword(const Invocation& call);
int RegDelete(const Invocation& call);
int RegList(const Invocation& call);
int RegSet(const Invocation& call);
int RegSetDword(const Invocation& call);

std::span<const Command> RegActions() {
  static const Command actions[] = {
      {"get", "NAME LEVEL1 LEVEL2 [LEVEL3]", "show a text value", kJsonOption, RegGet},
      {"set", "NAME TEXT LEVEL1 LEVEL2 [LEVEL3]", "store a text value", kNoOptions, RegSet},
      {"get-dword", "NAME LEVEL1 LEVEL2 [LEVEL3]", "show a number value", kNoOptions, RegGetDword},
      {"set-dword", "NAME NUMBER LEVEL1 LEVEL2 [LEVEL3]  (NUMBER decimal or 0x hex)", "store a number value",
       kNoOptions, RegSetDword},
      {"delete", "NAME LEVEL1 LEVEL2 [LEVEL3]", "delete a value", kNoOptions, RegDelete},
      {"list", "[LEVEL1 [LEVEL2 [LEVEL3]]]", "list the keys and values below the vendor key or the levels", kJsonOption,
       RegList},
  };
  return actions;
}

}  // namespace k7q::tool
