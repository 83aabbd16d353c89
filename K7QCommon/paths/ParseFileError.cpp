// SPDX-License-Identifier: MIT
// K7QParseFileError: the system's text for the calling thread's last error, shown to the user.
#include <K7QCommon.h>
#include "framework/MessageBox.h"
#include "platform/LastError.h"

void K7QParseFileError() {
  // Read first: any call made before would replace the code.
  const DWORD code = k7q::platform::LastErrorCode();
  CString text;
  if (k7q::platform::SystemErrorText(code, text)) k7q::framework::ShowMessageBox(text, k7q::framework::kIconInformation, 0);
}
