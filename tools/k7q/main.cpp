// k7q: every K7QCommon function from a terminal. `k7q --help` lists the subcommands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/CommandLine.h"
#include "Command.h"

namespace k7q::tool {
namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

void PrintOverview(std::FILE* to) {
  std::fprintf(to, "usage: k7q COMMAND [ARGUMENTS...]\n\ncommands:\n");
  for (const Command& command : Commands()) std::fprintf(to, "  %-12s %s\n", command.name, command.summary);
  std::fprintf(to, "\n`k7q COMMAND --help` shows a command's arguments.\n");
  std::fprintf(to, "exit status: 0 success or yes, 1 failure or no, 2 wrong usage\n");
}

const Command* Find(const std::string& name) {
  const auto& commands = Commands();
  const auto found = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return name == c.name; });
  return found == commands.end() ? nullptr : &*found;
}

void PrintUsage(std::FILE* to, const Command& command) {
  std::fprintf(to, "usage: k7q %s%s%s\n", command.name, *command.usage ? " " : "", command.usage);
}

}  // namespace

CommandRegistration::CommandRegistration(const Command& command) {
  auto& commands = Registry();
  commands.insert(std::upper_bound(commands.begin(), commands.end(), command,
                                   [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; }),
                  command);
}

const std::vector<Command>& Commands() { return Registry(); }

int UsageError(const char* name, const std::string& problem) {
  std::fprintf(stderr, "k7q %s: %s\n", name, problem.c_str());
  if (const Command* command = Find(name)) PrintUsage(stderr, *command);
  return kUsage;
}

std::string Got(std::size_t count) {
  return "got " + std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

}  // namespace k7q::tool

int main(int argc, char** argv) {
  using namespace k7q::tool;
  const Arguments all = k7q::platform::CommandLineArguments(argc, argv);
  if (all.size() < 2 || IsHelp(all[1])) {
    PrintOverview(all.size() < 2 ? stderr : stdout);
    return all.size() < 2 ? kUsage : kSuccess;
  }
  const Command* found = Find(all[1]);
  if (!found) {
    std::fprintf(stderr, "k7q: unknown command '%s'\n", all[1].c_str());
    PrintOverview(stderr);
    return kUsage;
  }
  const Arguments rest(all.begin() + 2, all.end());
  if (!rest.empty() && IsHelp(rest[0])) {
    PrintUsage(stdout, *found);
    std::printf("%s\n", found->summary);
    return kSuccess;
  }
  return found->run(rest);
}
