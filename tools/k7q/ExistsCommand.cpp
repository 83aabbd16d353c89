// SPDX-License-Identifier: MIT
// k7q exists PATH: whether a path (wildcards allowed in its last part) names an entry.
#include "Command.h"
#include "Text.h"

namespace k7q::tool {

int Exists(const Invocation& call) {
  if (call.operands.size() != 1) return UsageError(call, "expects one path, " + Got(call.operands.size()));
  const bool found = K7QCanOpenFile(ToCString(call.operands[0])) != 0;
  StandardOutput().Line(found ? "yes" : "no");
  return found ? kSuccess : kFailure;
}

}  // namespace k7q::tool
