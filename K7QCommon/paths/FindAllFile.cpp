// K7QFindAllFile: every file with one extension below a directory, or below a list of them.
#include <K7QCommon.h>
#include "paths/DirectoryForm.h"
#include "paths/FileCollector.h"
#include "paths/PruneNestedDirectories.h"
#include "platform/Properties.h"

LONG K7QFindAllFile(const CString& directory, const CString& extension, std::vector<CString>& files) {
  k7q::paths::CollectFiles(k7q::paths::SearchPattern(directory), extension, files);
  return static_cast<LONG>(files.size());
}

LONG K7QFindAllFile(const std::vector<CString>& directories, const CString& extension, std::vector<CString>& files) {
  std::vector<CString> searched(directories);
  // Letter case is folded only where the file system folds it too, so that the path searched
  // still names the directory.
  for (CString& entry : searched) k7q::paths::NormalizeDirectory(entry, k7q::platform::kFileNamesIgnoreCase);
  k7q::paths::PruneNestedDirectories(searched);
  for (const CString& entry : searched) K7QFindAllFile(entry, extension, files);
  return static_cast<LONG>(files.size());
}
