// SPDX-License-Identifier: MIT
// The message box: shown by the platform, or taken by a test that captures it.
#include "framework/MessageBox.h"

#include "platform/MessageDisplay.h"

namespace k7q::framework {
namespace {

MessageCapture* activeCapture = nullptr;

}  // namespace

MessageCapture::MessageCapture() { activeCapture = this; }

MessageCapture::~MessageCapture() { activeCapture = nullptr; }

void ShowMessageBox(const CString& text, unsigned style, unsigned helpContext) {
  if (activeCapture != nullptr) {
    activeCapture->messages_.push_back({text, style, helpContext});
    return;
  }
  platform::DisplayMessage(text, style, helpContext);
}

}  // namespace k7q::framework
