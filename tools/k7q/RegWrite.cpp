// SPDX-License-Identifier: MIT
// k7q reg set, set-dword and delete: a text or number value stored, or a value deleted.
#include "Number.h"
#include "RegAddress.h"
#include "platform/Registry.h"

namespace k7q::tool {
namespace {

int Refused(const Invocation& call, const RegAddress& at) {
  StandardError().Line("k7q " + call.name + ": the settings store refused to write " + at.Where() +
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

// Not one of the library's functions: the registry's own call, which the module does not export.
int RegDelete(const Invocation& call) {
  namespace reg = k7q::platform;
  const auto at = ReadAddress(call, 0);
  if (!at) return kUsage;
  reg::RegistryKey key{};
  LONG status = reg::RegistryOpenKey(reg::kLocalMachine, SettingsKey(at->levels), reg::kKeySetValue, &key);
  if (status == reg::kRegistrySuccess) {
    status = reg::RegistryDeleteValue(key, at->name);
    reg::RegistryCloseKey(key);
  }
  if (status == reg::kRegistryFileNotFound) {
    StandardError().Line("k7q reg delete: no value " + at->Where());
    return kFailure;
  }
  if (status != reg::kRegistrySuccess) {
    StandardError().Line("k7q reg delete: the settings store refused to delete " + at->Where() + ": " +
                         RegistryErrorText(status));
    return kFailure;
  }
  return kSuccess;
}

}  // namespace k7q::tool
