// k7q split PATH: the three ways K7QSplitPath groups a path's parts.
#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

int Split(const Arguments& arguments) {
  if (arguments.size() != 1) {
    return UsageError("split", "expects one path, " + Got(arguments.size()));
  }
  const CString path = ToCString(arguments[0]);
  CString folder, fileName, title, extension, drive, directory;

  K7QSplitPath(path, folder, fileName);
  PrintField("folder:", folder);
  PrintField("file name:", fileName);

  K7QSplitPath(path, folder, title, extension);
  std::printf("\n");
  PrintField("folder:", folder);
  PrintField("title:", title);
  PrintField("extension:", extension);

  K7QSplitPath(path, drive, directory, title, extension);
  std::printf("\n");
  PrintField("drive:", drive);
  PrintField("directory:", directory);
  PrintField("title:", title);
  PrintField("extension:", extension);
  return kSuccess;
}

const CommandRegistration registered{
    {"split", "split a path into folder, file name, title, extension, drive and directory", "PATH", Split}};

}  // namespace
}  // namespace k7q::tool
