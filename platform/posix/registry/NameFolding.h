// The form key and value names compare by: two names are the same name when their folded forms
// are equal. The spelling a name was created with is kept apart from it.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

namespace k7q::platform::registry {

WideString FoldName(WideView spelling);

}  // namespace k7q::platform::registry
