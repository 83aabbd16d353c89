// SPDX-License-Identifier: MIT
// A real modal message box, captioned with the host program's name as an application's is.
#include <windows.h>

#include "platform/MessageDisplay.h"

namespace k7q::platform {
namespace {

WideString ProgramTitle() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  WideView title(path, length < MAX_PATH ? length : 0);
  title.remove_prefix(title.find_last_of(L"\\/") == WideView::npos ? 0 : title.find_last_of(L"\\/") + 1);
  return WideString(title.substr(0, title.rfind(L'.')));
}

}  // namespace

void DisplayMessage(const CString& text, unsigned style, unsigned helpContext) {
  const WideString caption = ProgramTitle();
  MSGBOXPARAMSW box = {};
  box.cbSize = sizeof(box);
  box.hwndOwner = GetActiveWindow();
  box.lpszText = text.GetString();
  box.lpszCaption = caption.c_str();
  box.dwStyle = style;
  box.dwContextHelpId = helpContext;
  MessageBoxIndirectW(&box);
}

}  // namespace k7q::platform
