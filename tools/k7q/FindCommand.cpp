// k7q find EXTENSION DIRECTORY...: every file with the extension below the directories.
#include <chrono>
#include <cstdio>

#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// The search passes over a directory it cannot read; the user hears of it here. Every readable
// directory has an entry that matches "*" (its "." at least).
bool CanReadDirectory(const std::string& directory) {
  const bool endsInSeparator = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  const std::string everything = directory.empty() || endsInSeparator ? directory + "*" : directory + "\\*";
  if (K7QCanOpenFile(ToCString(everything)) != 0) return true;
  const DWORD error = platform::LastErrorCode();
  StandardError().Line("k7q find: cannot read directory '" + directory + "': " + ErrorText(error));
  return false;
}

}  // namespace

int Find(const Invocation& call) {
  const Arguments& operands = call.operands;
  if (operands.size() < 2) {
    return UsageError(call, "expects an extension and at least one directory, " + Got(operands.size()));
  }
  // An extension is compared with its period, so one without it would quietly find nothing.
  if (!operands[0].empty() && operands[0][0] != '.') {
    return UsageError(call, "EXTENSION '" + operands[0] + "' lacks its period, as in '." + operands[0] + "'");
  }
  bool allRead = true;
  for (auto it = operands.begin() + 1; it != operands.end(); ++it) allRead = CanReadDirectory(*it) && allRead;

  const CString extension = ToCString(operands[0]);
  std::vector<CString> files;
  const auto started = std::chrono::steady_clock::now();
  if (operands.size() == 2) {
    K7QFindAllFile(ToCString(operands[1]), extension, files);
  } else {
    std::vector<CString> directories;
    for (auto it = operands.begin() + 1; it != operands.end(); ++it) directories.push_back(ToCString(*it));
    K7QFindAllFile(directories, extension, files);
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;

  // Paths may hold newlines on Linux; NUL is the one character none holds.
  const char end = call.Has(kNullOption) ? '\0' : '\n';
  std::string entry;
  for (const CString& file : files) {
    entry = ToUtf8(file);
    entry.push_back(end);
    StandardOutput().Write(entry);
  }
  StandardOutput().Flush();
  char summary[64];
  std::snprintf(summary, sizeof summary, "%zu files in %.1f ms", files.size(), took.count());
  StandardError().Line(summary);
  return allRead ? kSuccess : kFailure;
}

}  // namespace k7q::tool
