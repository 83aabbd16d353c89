// SPDX-License-Identifier: MIT
// The platform types that appear in the library's interface, declared for Linux with the
// names, sizes and layouts they have on Windows, so that one host source builds on both.
#pragma once

#include <K7QFramework/HostRequirements.h>

#include <cstdint>

/// @file
/// @brief The platform types and macros of the library's interface.
///
/// On Windows they are the system's own, from `<windows.h>`; on Linux this header declares them
/// with the same names, sizes and layouts, so that one host source builds on both targets.

/// One UTF-16 code unit: `char16_t` on Linux, `wchar_t` on Windows.
typedef char16_t WCHAR;
/// An unsigned 32-bit number, as the settings store's number values.
typedef std::uint32_t DWORD;
/// A signed 32-bit number (`long` on Windows, where it is 32 bits wide too).
typedef std::int32_t LONG;

/// @brief A 128-bit identifier, laid out as on Windows (16 bytes, no padding).
typedef struct _GUID {
  std::uint32_t Data1;       ///< the first 8 hexadecimal digits of its text
  std::uint16_t Data2;       ///< the next 4
  std::uint16_t Data3;       ///< the next 4
  unsigned char Data4[8];    ///< the last 16, two bytes and six
} GUID;

namespace k7q {
/// The character of the platform's file names: `char` (bytes) on Linux, `wchar_t` (UTF-16) on
/// Windows.
using FileNameChar = char;
}  // namespace k7q

/// @cond internal
#define K7Q_TEXT_(quoted) u##quoted
/// @endcond
/// A wide-text literal of the target's wide character type: `K7Q_TEXT("c:\\data")` is
/// `u"c:\\data"` on Linux and `L"c:\\data"` on Windows, a `const WCHAR*` on both.
#define K7Q_TEXT(quoted) K7Q_TEXT_(quoted)

/// How the library marks its exported functions. Empty for hosts on Linux; on Windows
/// `__declspec(dllimport)` for hosts, `__declspec(dllexport)` while the DLL is built, and empty
/// where a program links the library's objects directly (`K7QCOMMON_STATIC`). On Linux the
/// library's own build gives the functions default visibility, everything else stays hidden.
#if defined(K7QCOMMON_BUILDING)
#define K7QCOMMON_API __attribute__((visibility("default")))
#else
#define K7QCOMMON_API
#endif
