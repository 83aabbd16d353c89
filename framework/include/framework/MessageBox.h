// SPDX-License-Identifier: MIT
// The framework's message box: modal on Windows, one line on standard error on Linux. Tests
// take the messages instead through MessageCapture; nothing of this leaves the module.
#pragma once

#include <K7QFramework/CString.h>

#include <vector>

namespace k7q::framework {

inline constexpr unsigned kIconInformation = 0x40;

// Shows `text` and returns when the user has closed it.
void ShowMessageBox(const CString& text, unsigned style, unsigned helpContext);

struct ShownMessage {
  CString text;
  unsigned style;
  unsigned helpContext;
};

// While one lives, messages are recorded here instead of shown. One at a time, on one thread.
class MessageCapture {
 public:
  MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  ~MessageCapture();

  const std::vector<ShownMessage>& messages() const { return messages_; }

 private:
  friend void ShowMessageBox(const CString&, unsigned, unsigned);
  std::vector<ShownMessage> messages_;
};

}  // namespace k7q::framework
