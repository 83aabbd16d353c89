#include "registry/NameFolding.h"

#include <K7QFramework/CString.h>

namespace k7q::platform::registry {

WideString FoldName(WideView spelling) {
  CString folded(spelling);
  folded.MakeLower();
  return WideString(folded.View());
}

}  // namespace k7q::platform::registry
