// SPDX-License-Identifier: MIT
// Showing a message to the person at the machine: a modal message box on Windows; on Linux,
// which has no desktop to rely on, one line on standard error.
#pragma once

#include <K7QFramework/CString.h>

namespace k7q::platform {

// Returns when the message has been seen (the box closed, the line written).
void DisplayMessage(const CString& text, unsigned style, unsigned helpContext);

}  // namespace k7q::platform
