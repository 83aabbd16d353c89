// The k7q tool's subcommands. Each lives in its own source and registers itself here, so a new
// family's command is one new file.
#pragma once

#include <string>
#include <vector>

namespace k7q::tool {

// Exit codes shared by every subcommand.
enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

using Arguments = std::vector<std::string>;

struct Command {
  const char* name;
  const char* summary;  // one line for `k7q --help`
  const char* usage;    // the argument part of `k7q NAME --help`
  int (*run)(const Arguments& arguments);
};

// Static registration: `static const CommandRegistration registered{{...}};` in a command's source.
struct CommandRegistration {
  explicit CommandRegistration(const Command& command);
};

const std::vector<Command>& Commands();

// Reports wrong usage of command `name`: what was wrong with the input, then the command's usage,
// on standard error. Answers kUsage, so a command can `return UsageError("split", "...")`.
int UsageError(const char* name, const std::string& problem);

// "got 1 argument", "got 3 arguments": the count part of an argument-count problem.
std::string Got(std::size_t count);

}  // namespace k7q::tool
