// SPDX-License-Identifier: MIT
// What k7q says about how it is called: usage lines, help, the version.
#pragma once

#include <string>

#include "Command.h"
#include "Output.h"

namespace k7q::tool {

// An option as the command line spells it.
struct OptionSpelling {
  Option option;
  char letter;       // -0, or 0 for none
  const char* word;  // --null
  const char* help;
};

// Every option that some command takes.
std::span<const OptionSpelling> OptionSpellings();

// The command's usage lines (one per action for a command of actions). `name` is the command's
// name as messages give it; empty for the tool itself.
void PrintUsage(const Command& command, const std::string& name, Output& to);

// The usage, the summary, the actions or commands, and the options.
void PrintHelp(const Command& command, const std::string& name, Output& to);

void PrintVersion(Output& to);

// "get, set, get-dword or set-dword".
std::string Names(std::span<const Command> commands);

}  // namespace k7q::tool
