// The pairs are Unicode's simple case mappings as ICU has them; the registry under Wine pairs
// exactly the same units (tests/settings/NameCaseSweep.cpp holds the two to it).
#include "registry/NameFolding.h"

#include <unicode/uchar.h>

namespace k7q::platform::registry {
namespace {

WCHAR FoldUnit(WCHAR unit) {
  const UChar32 lower = u_tolower(unit);
  // Lone surrogates and units without a lower case map to themselves.
  if (lower == unit || lower > 0xFFFF || u_toupper(lower) != unit) return unit;
  return static_cast<WCHAR>(lower);
}

}  // namespace

WideString FoldName(WideView spelling) {
  WideString folded(spelling);
  for (WCHAR& unit : folded) unit = FoldUnit(unit);
  return folded;
}

}  // namespace k7q::platform::registry
