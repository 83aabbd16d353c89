// SPDX-License-Identifier: MIT
#include "platform/ProgramText.h"

namespace k7q::platform {

// Program text is UTF-8 here, so each direction is a plain conversion to or from wide text.
WideString ProgramTextToWide(std::string_view text) { return Utf8ToWide(text); }

std::string WideToProgramText(WideView text) { return WideToUtf8(text); }

}  // namespace k7q::platform
