// SPDX-License-Identifier: MIT
// Stops the build of a host that could not use the library safely, with a message that says
// what to change. K7QCommon.h and the type header beneath every other public header include it
// before anything else, so that this message, not an error deep inside the headers or a crash at
// run time, is the first a wrong host meets.
#pragma once

// Any standard header defines the library's configuration macros, _GLIBCXX_USE_CXX11_ABI among
// them; <cstddef> exists at every language level.
#include <cstddef>

// MSVC keeps __cplusplus at 199711L unless told otherwise and names its language level in
// _MSVC_LANG.
#if (defined(_MSVC_LANG) && _MSVC_LANG < 202002L) || (!defined(_MSVC_LANG) && __cplusplus < 202002L)
#error "K7QCommon needs C++20 or later: build the host with -std=c++20 (MSVC: /std:c++20)"
#endif

// CString holds a std::basic_string and crosses into the library, which is built with
// libstdc++'s C++11 string layout; the old layout would link and then crash.
#if defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI == 0
#error "K7QCommon needs libstdc++'s C++11 string ABI: build the host without -D_GLIBCXX_USE_CXX11_ABI=0"
#endif
