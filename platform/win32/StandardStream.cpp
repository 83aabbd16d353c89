// SPDX-License-Identifier: MIT
// On Windows a console is written as wide text, so that it shows every character whatever its
// code page; a file or pipe gets the UTF-8 bytes. Lines end in CR LF, as the C runtime's text
// mode wrote them.
#include <windows.h>

#include <K7QFramework/Utf8.h>

#include <algorithm>
#include <string>

#include "platform/StandardStream.h"

#include "platform/StandardHandle.h"

namespace k7q::platform {
namespace {

template <class Unit>
std::basic_string<Unit> WithWindowsLineEnds(std::basic_string_view<Unit> text) {
  std::basic_string<Unit> converted;
  converted.reserve(text.size() + text.size() / 16);
  for (const Unit unit : text) {
    if (unit == Unit('\n')) converted.push_back(Unit('\r'));
    converted.push_back(unit);
  }
  return converted;
}

bool WriteConsoleWhole(HANDLE console, std::basic_string_view<WCHAR> text) {
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
    if (!WriteConsoleW(console, text.data(), chunk, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

WriteResult WriteFileWhole(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED) {
        return WriteResult::kReaderGone;
      }
      if (error == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);  // no progress and no reason
      return WriteResult::kFailed;
    }
    bytes.remove_prefix(written);
  }
  return WriteResult::kWritten;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

bool IsTerminal(StandardStream stream) { return IsConsole(HandleOf(stream)); }

WriteResult WriteStandardStream(StandardStream stream, std::string_view text) {
  const HANDLE handle = HandleOf(stream);
  if (IsConsole(handle)) {
    const WideString wide = Utf8ToWide(text);
    return WriteConsoleWhole(handle, WithWindowsLineEnds(WideView(wide))) ? WriteResult::kWritten : WriteResult::kFailed;
  }
  return WriteFileWhole(handle, WithWindowsLineEnds(text));
}

}  // namespace k7q::platform
