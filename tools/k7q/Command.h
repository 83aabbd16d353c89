// SPDX-License-Identifier: MIT
// The k7q tool's subcommands: what each takes and how it runs. Commands.cpp lists them all; a
// command with actions (reg) lists its own in the same way.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace k7q::tool {

// Exit codes shared by every subcommand.
enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

// The options a command may take, besides -h/--help and --version, which every command takes.
enum Option : unsigned {
  kNoOptions = 0,
  kJsonOption = 1u << 0,  // --json: one JSON object in place of the text
  kNullOption = 1u << 1,  // -0, --null: results end in NUL in place of a newline
};

using Arguments = std::vector<std::string>;

struct Command;

// One run of a command: its operands once its options are taken out.
struct Invocation {
  const Command& command;
  std::string name;  // as messages name the command: "find", "reg get"
  Arguments operands;
  unsigned options = kNoOptions;

  bool Has(Option option) const { return (options & option) != 0; }
};

struct Command {
  const char* name;
  const char* operands;  // the operand part of its usage line
  const char* summary;   // one line for the list of commands
  unsigned options;      // the Option values it takes
  int (*run)(const Invocation& call);
  std::span<const Command> actions = {};  // for a command of actions: its first operand names one
};

// Every subcommand, in the order `k7q --help` lists them.
std::span<const Command> Commands();

// Reports wrong usage: what was wrong with the input, then the command's usage, on standard
// error. Answers kUsage, so a command can `return UsageError(call, "...")`.
int UsageError(const Invocation& call, const std::string& problem);

// "1 file", "3 files": a count and what it counts.
std::string Counted(std::size_t count, const char* one, const char* many);

// "got 1 argument", "got 3 arguments": the count part of an argument-count problem.
std::string Got(std::size_t count);

}  // namespace k7q::tool
