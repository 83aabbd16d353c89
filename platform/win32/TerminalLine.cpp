// SPDX-License-Identifier: MIT
// On a Windows console the line is blanked through the console's own calls, which every console
// takes, whether or not it reads escape sequences.
#include "platform/TerminalLine.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/StandardHandle.h"

namespace k7q::platform {
namespace {

bool BlankCursorLine(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(console, &screen)) return false;
  const COORD start{0, screen.dwCursorPosition.Y};
  const DWORD width = static_cast<DWORD>(screen.dwSize.X);
  DWORD done = 0;
  FillConsoleOutputCharacterW(console, L' ', width, start, &done);
  FillConsoleOutputAttribute(console, screen.wAttributes, width, start, &done);
  return SetConsoleCursorPosition(console, start) != 0;
}

// The stream an interruption blanks a line of, -1 while none is armed.
std::atomic<int> blankedOnInterrupt{-1};

// Runs on a thread of its own; answering FALSE leaves the event to the default handler, which
// ends the process.
BOOL WINAPI BlankThenEnd(DWORD event) {
  const int stream = blankedOnInterrupt.load();
  if (stream >= 0 && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) {
    BlankCursorLine(HandleOf(static_cast<StandardStream>(stream)));
  }
  return FALSE;
}

}  // namespace

std::size_t TerminalColumns(StandardStream stream) {
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!GetConsoleScreenBufferInfo(HandleOf(stream), &screen)) return 0;
  return static_cast<std::size_t>(screen.srWindow.Right - screen.srWindow.Left + 1);
}

void ReplaceTerminalLine(StandardStream stream, std::string_view text) {
  if (!BlankCursorLine(HandleOf(stream))) return;
  if (!text.empty()) WriteStandardStream(stream, text);
}

void BlankTerminalLineOnInterrupt(StandardStream stream, bool armed) {
  static std::once_flag handled;
  if (armed) std::call_once(handled, [] { SetConsoleCtrlHandler(BlankThenEnd, TRUE); });
  blankedOnInterrupt.store(armed ? static_cast<int>(stream) : -1);
}

}  // namespace k7q::platform
