// SPDX-License-Identifier: MIT
#include "Run.h"

#include <algorithm>

#include "Output.h"
#include "Usage.h"

namespace k7q::tool {
namespace {

// What the command line asks of one command.
struct Request {
  Arguments operands;
  unsigned options = kNoOptions;
  bool help = false;
  bool version = false;
  // The whole argument as typed, so a group such as -0x is reported in full. Empty means that
  // nothing was refused.
  std::string unknownOption;
  // Handed on to the action's own Run, so a "--" before the action's name also covers what follows
  // the name.
  bool optionsEnded = false;
  std::span<const std::string> actionArguments;  // those after the action's name
};

// One option word ("--json") or a group of letters ("-0h"); false for one the command lacks.
bool TakeOption(const std::string& argument, unsigned accepted, Request& request) {
  // Finds a spelling among the accepted options only. The pointer stays valid after the local span
  // is gone, because the table behind it is static.
  const auto spelling = [&](auto matches) {
    const auto spellings = OptionSpellings();
    const auto found = std::find_if(spellings.begin(), spellings.end(), [&](const OptionSpelling& s) {
      return (accepted & s.option) != 0 && matches(s);
    });
    return found == spellings.end() ? nullptr : &*found;
  };
  if (argument.starts_with("--")) {
    const std::string word = argument.substr(2);
    // Sets the flag and returns true in one step. Help and version do not depend on the accepted
    // bits.
    if (word == "help") return request.help = true;
    if (word == "version") return request.version = true;
    const OptionSpelling* found = spelling([&](const OptionSpelling& s) { return word == s.word; });
    if (found) request.options |= found->option;
    return found != nullptr;
  }
  for (const char letter : argument.substr(1)) {
    if (letter == 'h') {
      request.help = true;
      // Goes on rather than returning, so the rest of the group is still checked: -hx is an
      // unknown option, not a request for help.
      continue;
    }
    const OptionSpelling* found = spelling([&](const OptionSpelling& s) { return letter == s.letter; });
    if (!found) return false;
    request.options |= found->option;
  }
  return true;
}

Request Read(const Command& command, std::span<const std::string> arguments, bool optionsEnded) {
  Request request;
  request.optionsEnded = optionsEnded;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument are operands.
    const bool isOption = !request.optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (isOption && argument == "--") {
      request.optionsEnded = true;
    } else if (isOption) {
      if (!TakeOption(argument, command.options, request)) {
        request.unknownOption = argument;
        break;
      }
      // The first request for help or version ends the reading: "--help --bogus" shows help, while
      // "--bogus --help" is wrong usage.
      if (request.help || request.version) break;
    } else {
      request.operands.push_back(argument);
      if (!command.actions.empty()) {
        // Reading stops at the action's name, so later options are checked against what the action
        // accepts, not this command.
        request.actionArguments = arguments.subspan(i + 1);
        break;
      }
    }
  }
  return request;
}

}  // namespace

// Calls itself once for each level of actions, extending the name as it goes: "k7q reg get NAME"
// runs with the names "", "reg" and "reg get". Only a command without actions reaches its run
// function.
int Run(const Command& command, const std::string& name, std::span<const std::string> arguments,
        bool optionsEnded) {
  Request request = Read(command, arguments, optionsEnded);
  // The operands are moved out here, so from now on they are read from call; the other fields of
  // request remain usable.
  const Invocation call{command, name, std::move(request.operands), request.options};
  if (!request.unknownOption.empty()) return UsageError(call, "unknown option '" + request.unknownOption + "'");
  if (request.help) {
    PrintHelp(command, name, StandardOutput());
    return kSuccess;
  }
  if (request.version) {
    PrintVersion(StandardOutput());
    return kSuccess;
  }
  if (command.actions.empty()) return command.run(call);

  const std::string kind = name.empty() ? "command" : "action";
  if (call.operands.empty()) {
    return UsageError(call, (name.empty() ? "expects a " : "expects an ") + kind + ": " + Names(command.actions));
  }
  const std::string& chosen = call.operands[0];
  const auto found = std::find_if(command.actions.begin(), command.actions.end(),
                                  [&](const Command& action) { return chosen == action.name; });
  if (found == command.actions.end()) {
    return UsageError(call, "unknown " + kind + " '" + chosen + "', expects " + Names(command.actions));
  }
  return Run(*found, name.empty() ? chosen : name + " " + chosen, request.actionArguments, request.optionsEnded);
}

// Returns kUsage so that a command can report and leave in one return statement.
int UsageError(const Invocation& call, const std::string& problem) {
  Output& error = StandardError();
  error.Line("k7q" + (call.name.empty() ? std::string() : " " + call.name) + ": " + problem);
  // The tool's own usage is its list of commands.
  if (call.name.empty()) {
    PrintHelp(call.command, call.name, error);
  } else {
    PrintUsage(call.command, call.name, error);
  }
  return kUsage;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Got(std::size_t count) { return "got " + Counted(count, "argument", "arguments"); }

}  // namespace k7q::tool
