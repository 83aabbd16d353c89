// SPDX-License-Identifier: MIT
// The calling thread's last system error and the system's text for an error code.
#pragma once

#include <K7QFramework/CString.h>
#include <K7QFramework/PlatformTypes.h>

namespace k7q::platform {

DWORD LastErrorCode();
void SetLastErrorCode(DWORD code);

// Whether `code` says that the process or the system has no handle left to give: a call that
// failed for it may succeed once a handle is closed.
bool IsHandleShortage(DWORD code);

// The system's message for `code`; false (and `text` untouched) where the system has none.
bool SystemErrorText(DWORD code, CString& text);

}  // namespace k7q::platform
