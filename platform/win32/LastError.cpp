// SPDX-License-Identifier: MIT
#include <windows.h>

#include "platform/LastError.h"

namespace k7q::platform {

// Reads and sets the calling thread's last-error code, and sorts system error codes or turns them
// into text.
DWORD LastErrorCode() { return GetLastError(); }

void SetLastErrorCode(DWORD code) { SetLastError(code); }

bool IsHandleShortage(DWORD code) { return code == ERROR_TOO_MANY_OPEN_FILES || code == ERROR_NO_SYSTEM_RESOURCES; }

bool SystemErrorText(DWORD code, CString& text) {
  constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  constexpr DWORD kNeutralLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
  WCHAR* message = nullptr;
  // The system allocates the message and stores its address in message, hence the cast; LocalFree
  // releases it below. A code with no message leaves text unchanged and answers false.
  const DWORD length =
      FormatMessageW(kFlags, nullptr, code, kNeutralLanguage, reinterpret_cast<WCHAR*>(&message), 0, nullptr);
  if (length != 0) text = CString(message, static_cast<int>(length));
  if (message != nullptr) LocalFree(message);
  return length != 0;
}

}  // namespace k7q::platform
