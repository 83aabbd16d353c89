// SPDX-License-Identifier: MIT
// k7q: every K7QCommon function from a terminal. `k7q --help` lists the subcommands.
#include "platform/CommandLine.h"
#include "Command.h"
#include "Output.h"
#include "Run.h"

int main(int argc, char** argv) {
  using namespace k7q::tool;
  // The tool itself is the command whose actions are the subcommands.
  static const Command tool{"", "COMMAND [ARGUMENTS...]", "", kNoOptions, nullptr, Commands()};
  const Arguments all = k7q::platform::CommandLineArguments(argc, argv);
  const std::span<const std::string> arguments(all);
  return FinishOutput(Run(tool, "", arguments.empty() ? arguments : arguments.subspan(1)));
}
