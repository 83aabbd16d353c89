// SPDX-License-Identifier: MIT
// The pairs are Unicode's simple case mappings as ICU has them; the registry under Wine pairs
// exactly the same units (tests/settings/NameCaseSweep.cpp holds the two to it).
#include "store/NameFolding.h"

#include <unicode/uchar.h>

namespace k7q::platform::registry {
namespace {

WCHAR FoldUnit(WCHAR unit) {
  // Most names are ASCII: spare them the look-ups.
  if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<WCHAR>(unit + 0x20) : unit;
  const UChar32 lower = u_tolower(unit);
  // Lone surrogates and units without a lower case map to themselves.
  if (lower == unit || lower > 0xFFFF || u_toupper(lower) != unit) return unit;
  return static_cast<WCHAR>(lower);
}

// What the legacy fold changed: stored names depend on it, so it stays as it was.
WCHAR LegacyFoldUnit(WCHAR unit) {
  const auto u = static_cast<char16_t>(unit);
  if (u == 0x130) return static_cast<WCHAR>(0x131);
  const bool known = (u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE) || (u >= 0x100 && u <= 0x17F) ||
                     (u >= 0x391 && u <= 0x3AB) || (u >= 0x400 && u <= 0x42F);
  return known ? FoldUnit(unit) : unit;
}

template <WCHAR (*fold)(WCHAR)>
WideString Folded(WideView spelling) {
  WideString folded(spelling);
  for (WCHAR& unit : folded) unit = fold(unit);
  return folded;
}

}  // namespace

WideString FoldName(WideView spelling) { return Folded<FoldUnit>(spelling); }
WideString LegacyFoldName(WideView spelling) { return Folded<LegacyFoldUnit>(spelling); }

bool FoldsAgree(WideView spelling) {
  for (const WCHAR unit : spelling)
    if (unit >= 0x80 && FoldUnit(unit) != LegacyFoldUnit(unit)) return false;  // both folds know ASCII
  return true;
}

Name NameOf(WideView spelling) {
  const bool foldsAgree = FoldsAgree(spelling);
  return {spelling, FoldName(spelling), foldsAgree, foldsAgree ? WideString() : LegacyFoldName(spelling)};
}

std::vector<Name> NamesOfPath(WideView path) {
  std::vector<Name> names;
  ForEachKeyName(path, [&](WideView name) {
    names.push_back(NameOf(name));
    return true;
  });
  return names;
}

}  // namespace k7q::platform::registry
