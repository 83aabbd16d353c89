// SPDX-License-Identifier: MIT
#include "platform/ProgramText.h"

#include <K7QFramework/FileName.h>

namespace k7q::platform {

// Both directions delegate to the file-name conversions, so program text and file names share one
// encoding rule.
WideString ProgramTextToWide(std::string_view text) { return FileNameToWide(text); }

std::string WideToProgramText(WideView text) { return WideToFileName(text); }

}  // namespace k7q::platform
