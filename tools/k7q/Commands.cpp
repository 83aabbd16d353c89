// SPDX-License-Identifier: MIT
// The table of k7q's subcommands. A new one is a line here, and its source beside the others.
#include "Command.h"

namespace k7q::tool {

// Each defined in the source named after it.
int Cpu(const Invocation& call);
int Exists(const Invocation& call);
int Find(const Invocation& call);
int Guid(const Invocation& call);
// Hands over a table where its neighbours are handlers, because reg does its work through actions
// of its own.
std::span<const Command> RegActions();
int Relation(const Invocation& call);
int Replace(const Invocation& call);
int Split(const Invocation& call);

// Each row fills Command's members in order: name, operands, summary, accepted options, handler,
// actions. The reg row has a null handler and a filled action list, so a caller must look at
// actions before it calls run; the other rows leave actions empty.
std::span<const Command> Commands() {
  // Static because the returned span only points at the rows: a plain local array would be gone
  // once the function returns.
  static const Command commands[] = {
      {"cpu", "", "show the processor count, vendor, brand and the MMX, SSE, SSE2, 3DNow! and HT features",
       kJsonOption, Cpu},
      {"exists", "PATH", "answer yes (exit 0) when an entry matches PATH, else no (exit 1); wildcards * and ?",
       kNoOptions, Exists},
      {"find", "EXTENSION DIRECTORY [DIRECTORY...]  (EXTENSION with its period, \".wav\"; \"\" for none)",
       "list every file with EXTENSION below the directories (count and time on standard error)", kNullOption,
       Find},
      {"guid", "[DATA1 DATA2 DATA3 B0 B1 B2 B3 B4 B5 B6 B7]  (decimal, or hexadecimal after 0x)",
       "show the text form of a GUID given as its fields, or of a new random one", kJsonOption, Guid},
      {"reg", "ACTION ...", "read, write, delete or list the machine-wide settings below the vendor key", kNoOptions, nullptr,
       RegActions()},
      {"relation", "DIRECTORY [LISTED...]",
       "print 1, -1 or 0: does DIRECTORY contain, lie inside, or stand apart from the listed ones", kJsonOption,
       Relation},
      {"replace", "TEXT FROM TO  (one character each; \"\" is the terminator)",
       "replace every FROM in TEXT by TO; show the text and the count", kNoOptions, Replace},
      {"split", "PATH", "split a path into folder, file name, title, extension, drive and directory", kJsonOption,
       Split},
  };
  // The span takes its length from the array, eight rows here, so a new row needs no count
  // changed.
  return commands;
}

}  // namespace k7q::tool
