// SPDX-License-Identifier: MIT
// Linux hands main() the arguments as bytes, which are UTF-8 here already.
#include "platform/CommandLine.h"

namespace k7q::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace k7q::platform
