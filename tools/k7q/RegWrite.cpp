// k7q reg set and set-dword: a text or number value, stored.
#include "Number.h"
#include "RegAddress.h"

namespace k7q::tool {
namespace {

int Refused(const Invocation& call, const RegAddress& at) {
  StandardError().Line("k7q " + call.name + ": the store refused to write " + at.Where() +
                       " (no write permission, or a damaged store)");
  return kFailure;
}

}  // namespace

int RegSet(const Invocation& call) {
  const auto at = ReadAddress(call, 1);
  if (!at) return kUsage;
  if (!K7QSetRegString(at->name, ToCString(call.operands[1]), at->Level(0), at->Level(1), at->Level(2))) {
    return Refused(call, *at);
  }
  return kSuccess;
}

int RegSetDword(const Invocation& call) {
  const auto at = ReadAddress(call, 1);
  if (!at) return kUsage;
  const auto number = ParseNumber(call.operands[1], 0xFFFFFFFF);
  if (!number) return UsageError(call, "NUMBER '" + call.operands[1] + "' is not a number from 0 to 4294967295");
  if (!K7QSetRegDWORD(at->name, *number, at->Level(0), at->Level(1), at->Level(2))) return Refused(call, *at);
  return kSuccess;
}

}  // namespace k7q::tool
