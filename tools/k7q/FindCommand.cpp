// k7q find EXTENSION DIRECTORY...: every file with the extension below the directories.
#include <chrono>

#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

int Find(const Arguments& arguments) {
  if (arguments.size() < 2) {
    return UsageError("find", "expects an extension and at least one directory, " + Got(arguments.size()));
  }
  // An extension is compared with its period, so one without it would quietly find nothing.
  if (!arguments[0].empty() && arguments[0][0] != '.') {
    return UsageError("find", "EXTENSION '" + arguments[0] + "' lacks its period, as in '." + arguments[0] + "'");
  }
  const CString extension = ToCString(arguments[0]);
  std::vector<CString> files;
  const auto started = std::chrono::steady_clock::now();
  if (arguments.size() == 2) {
    K7QFindAllFile(ToCString(arguments[1]), extension, files);
  } else {
    std::vector<CString> directories;
    for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) directories.push_back(ToCString(*it));
    K7QFindAllFile(directories, extension, files);
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  std::string line;
  for (const CString& file : files) {
    line = ToUtf8(file);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%zu files in %.1f ms\n", files.size(), took.count());
  return kSuccess;
}

const CommandRegistration registered{
    {"find", "list every file with EXTENSION below the directories (count and time on standard error)",
     "EXTENSION DIRECTORY [DIRECTORY...]  (EXTENSION with its period, \".wav\"; \"\" for none)", Find}};

}  // namespace
}  // namespace k7q::tool
