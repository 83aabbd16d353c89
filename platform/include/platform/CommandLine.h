// SPDX-License-Identifier: MIT
// The program's command-line arguments as UTF-8 text, whatever the platform hands main().
#pragma once

#include <string>
#include <vector>

namespace k7q::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace k7q::platform
