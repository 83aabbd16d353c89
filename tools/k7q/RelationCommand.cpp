// k7q relation DIRECTORY LISTED...: how a directory relates to a list of directories.
#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

const char* Meaning(LONG relation) {
  switch (relation) {
    case 1: return "a listed directory lies inside it or equals it";
    case -1: return "it lies inside a listed directory";
    default: return "no relation";
  }
}

int Relation(const Arguments& arguments) {
  if (arguments.empty()) return UsageError("relation", "expects a directory and the directories to compare it with");
  std::vector<CString> listed;
  for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) listed.push_back(ToCString(*it));
  const LONG relation = K7QDirRelation(listed, ToCString(arguments[0]));
  std::printf("%ld\t%s\n", static_cast<long>(relation), Meaning(relation));
  return kSuccess;
}

const CommandRegistration registered{
    {"relation", "print 1, -1 or 0: does DIRECTORY contain, lie inside, or stand apart from the listed ones",
     "DIRECTORY [LISTED...]", Relation}};

}  // namespace
}  // namespace k7q::tool
