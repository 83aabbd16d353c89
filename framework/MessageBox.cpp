#include "framework/MessageBox.h"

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
  DisplayMessageBox(text, style, helpContext);
}

}  // namespace k7q::framework
