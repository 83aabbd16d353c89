// SPDX-License-Identifier: MIT
// Between the library's wide text and the bytes of a program's arguments and standard streams.
// On Linux they are UTF-8 but for file names, whose bytes need not be: a byte that begins no
// UTF-8 sequence stands as U+DC80 to U+DCFF, as everywhere the Linux layer reads a name, so a
// directory given on the command line is found and a found path prints as the bytes that name
// it. On Windows, where names are UTF-16 already, plain UTF-8.
#pragma once

#include <K7QFramework/Utf8.h>

#include <string>
#include <string_view>

namespace k7q::platform {

WideString ProgramTextToWide(std::string_view text);
std::string WideToProgramText(WideView text);

}  // namespace k7q::platform
