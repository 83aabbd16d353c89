// SPDX-License-Identifier: MIT
// Runs a command from its command-line arguments, by the conventions of a Unix command.
#pragma once

#include <span>
#include <string>

#include "Command.h"

namespace k7q::tool {

// Takes out the options that `command` takes; answers -h/--help and --version; an unknown option
// is wrong usage. A command of actions hands the arguments after its first operand to the action
// that operand names. After "--" every argument is an operand.
int Run(const Command& command, const std::string& name, std::span<const std::string> arguments,
        bool optionsEnded = false);

}  // namespace k7q::tool
