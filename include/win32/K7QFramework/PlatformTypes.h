// SPDX-License-Identifier: MIT
// The platform types that appear in the library's interface: on Windows, the system's own.
#pragma once

#include <K7QFramework/HostRequirements.h>

#include <windows.h>

namespace k7q {
// The character of the platform's file names: UTF-16 on Windows.
using FileNameChar = wchar_t;
}  // namespace k7q

// A wide-text literal of the target's wide character type.
#define K7Q_TEXT_(quoted) L##quoted
#define K7Q_TEXT(quoted) K7Q_TEXT_(quoted)

// How the library marks its exported functions: exported when building the DLL, imported by
// hosts, and plain when a program links the library's objects directly.
#if defined(K7QCOMMON_BUILDING)
#define K7QCOMMON_API __declspec(dllexport)
#elif defined(K7QCOMMON_STATIC)
#define K7QCOMMON_API
#else
#define K7QCOMMON_API __declspec(dllimport)
#endif
