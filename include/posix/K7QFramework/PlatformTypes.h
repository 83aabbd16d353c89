// SPDX-License-Identifier: MIT
// The platform types that appear in the library's interface, declared for Linux with the
// names, sizes and layouts they have on Windows, so that one host source builds on both.
#pragma once

#include <K7QFramework/HostRequirements.h>

#include <cstdint>

typedef char16_t WCHAR;       // one UTF-16 code unit
typedef std::uint32_t DWORD;  // unsigned 32-bit
typedef std::int32_t LONG;    // signed 32-bit

typedef struct _GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  unsigned char Data4[8];
} GUID;

namespace k7q {
// The character of the platform's file names: bytes on Linux.
using FileNameChar = char;
}  // namespace k7q

// A wide-text literal of the target's wide character type.
#define K7Q_TEXT_(quoted) u##quoted
#define K7Q_TEXT(quoted) K7Q_TEXT_(quoted)

// How the library marks its exported functions.
#if defined(K7QCOMMON_BUILDING)
#define K7QCOMMON_API __attribute__((visibility("default")))
#else
#define K7QCOMMON_API
#endif
