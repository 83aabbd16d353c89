// SPDX-License-Identifier: MIT
// On Linux the last error is the thread's errno, and its text the C library's message.
#include <cerrno>
#include <cstring>

#include "platform/LastError.h"

namespace k7q::platform {

DWORD LastErrorCode() { return static_cast<DWORD>(errno); }

void SetLastErrorCode(DWORD code) { errno = static_cast<int>(code); }

bool IsHandleShortage(DWORD code) { return code == EMFILE || code == ENFILE; }

bool SystemErrorText(DWORD code, CString& text) {
  // Unlike strerror, this gives no made-up "Unknown error" text for codes the system lacks.
  const char* message = strerrordesc_np(static_cast<int>(code));
  if (message == nullptr) return false;
  text = CString(message);
  return true;
}

}  // namespace k7q::platform
