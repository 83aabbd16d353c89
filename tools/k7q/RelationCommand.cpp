// SPDX-License-Identifier: MIT
// k7q relation DIRECTORY LISTED...: how a directory relates to a list of directories.
#include "Command.h"
#include "Json.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// Compares one directory with a list of others through K7QDirRelation and prints the resulting
// number with its meaning in words, as a tab-separated line or a JSON object. The relation does
// not change the exit status: "no relation" is a success too.
const char* Meaning(LONG relation) {
  switch (relation) {
    case 1: return "a listed directory lies inside it or equals it";
    case -1: return "it lies inside a listed directory";
    default: return "no relation";
  }
}

}  // namespace

int Relation(const Invocation& call) {
  const Arguments& operands = call.operands;
  if (operands.empty()) return UsageError(call, "expects a directory and the directories to compare it with");
  std::vector<CString> listed;
  // The check above guarantees a first operand, so begin() + 1 is valid. With that operand alone
  // the list is empty and is still passed on.
  for (auto it = operands.begin() + 1; it != operands.end(); ++it) listed.push_back(ToCString(*it));
  const CString directory = ToCString(operands[0]);
  const LONG relation = K7QDirRelation(listed, directory);
  if (call.Has(kJsonOption)) {
    StandardOutput().Line(JsonObject()
                              .Text("directory", directory)
                              .Texts("listed", listed)
                              .Number("relation", relation)
                              .Text("meaning", CString(Meaning(relation)))
                              .Finished());
  } else {
    StandardOutput().Line(std::to_string(relation) + "\t" + Meaning(relation));
  }
  return kSuccess;
}

}  // namespace k7q::tool
