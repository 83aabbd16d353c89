// SPDX-License-Identifier: MIT
#include "Usage.h"

#include <K7QCommonVersion.h>

namespace k7q::tool {
namespace {

// Writes the usage lines, help and version, and holds the table of options. The argument reader
// searches that same table, so one entry decides what is accepted, what the usage line shows and
// what help describes, each limited to a command's option bits. PrintHelp builds on PrintUsage and
// adds the details below it.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// "[-0|--null] [--json] ": the options part of a usage line.
std::string OptionsPart(unsigned options) {
  std::string part;
  for (const OptionSpelling& spelling : OptionSpellings()) {
    if ((options & spelling.option) == 0) continue;
    part += "[";
    if (spelling.letter != 0) part += std::string("-") + spelling.letter + "|";
    part += std::string("--") + spelling.word + "] ";
  }
  return part;
}

void PrintOption(const std::string& spelled, const char* help, Output& to) {
  // A spelling longer than fourteen characters is not cut; it only pushes its help text to the
  // right.
  to.Line("  " + Padded(spelled, 14) + " " + help);
}

void PrintOptions(unsigned options, Output& to) {
  to.Line("options:");
  for (const OptionSpelling& spelling : OptionSpellings()) {
    if ((options & spelling.option) == 0) continue;
    const std::string word = std::string("--") + spelling.word;
    PrintOption(spelling.letter != 0 ? std::string("-") + spelling.letter + ", " + word : word, spelling.help, to);
  }
  // These are absent from the table because the argument reader handles them itself, whatever
  // options a command takes.
  PrintOption("-h, --help", "show this help", to);
  PrintOption("--version", "show the version of k7q and of its library", to);
  PrintOption("--", "end the options: what follows is an argument even when it begins with -", to);
}

}  // namespace

std::span<const OptionSpelling> OptionSpellings() {
  // Must stay static: the returned span and the pointers taken from it refer to this array.
  static constexpr OptionSpelling spellings[] = {
      {kNullOption, '0', "null", "end each path with a NUL character in place of a newline"},
      {kJsonOption, 0, "json", "print one JSON object in place of the text"},
  };
  return spellings;
}

void PrintUsage(const Command& command, const std::string& name, Output& to) {
  // The tool itself has actions too, but its empty name sends it to the single line below instead
  // of a line for each subcommand.
  if (!name.empty() && !command.actions.empty()) {
    const char* lead = "usage: ";
    for (const Command& action : command.actions) {
      to.Line(lead + std::string("k7q ") + name + " " + action.name + " " + OptionsPart(action.options) +
              action.operands);
      // As wide as "usage: ", so the later lines align with the first.
      lead = "       ";
    }
    return;
  }
  std::string line = "usage: k7q";
  if (!name.empty()) line += " " + name;
  // OptionsPart ends in a space, which would be left hanging when there are no operands; the loop
  // below trims it.
  line += " " + OptionsPart(command.options) + command.operands;
  while (line.back() == ' ') line.pop_back();
  to.Line(line);
}

void PrintHelp(const Command& command, const std::string& name, Output& to) {
  PrintUsage(command, name, to);
  if (*command.summary) to.Line(command.summary);
  if (!command.actions.empty()) {
    to.Line(name.empty() ? "\ncommands:" : "\nactions:");
    for (const Command& action : command.actions) to.Line("  " + Padded(action.name, 12) + " " + action.summary);
  }
  to.Line("");
  PrintOptions(command.options, to);
  if (name.empty()) {
    to.Line("\n`k7q COMMAND --help` shows a command's arguments.");
    to.Line("exit status: 0 success or yes, 1 failure or no, 2 wrong usage");
  }
}

// The version is joined to the text as adjacent string literals, so the macro must expand to a
// literal.
void PrintVersion(Output& to) { to.Line("k7q (K7QCommon) " K7QCOMMON_VERSION); }

std::string Names(std::span<const Command> commands) {
  std::string names;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // The last name follows " or " and the earlier ones a comma; a single name gets neither.
    if (i > 0) names += i + 1 == commands.size() ? " or " : ", ";
    names += commands[i].name;
  }
  return names;
}

}  // namespace k7q::tool
