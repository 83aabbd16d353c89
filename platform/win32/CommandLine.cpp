// SPDX-License-Identifier: MIT
// Windows hands main() the arguments in the ANSI code page; the wide command line has them whole.
#include <windows.h>
#include <shellapi.h>

#include <K7QFramework/Utf8.h>

#include "platform/CommandLine.h"

namespace k7q::platform {

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace k7q::platform
