// K7QFindAllFile: every file with one extension below a directory, or below a list of them.
#include <K7QCommon.h>
#include "paths/DirectoryForm.h"
#include "paths/FileCollector.h"
#include "paths/PruneNestedDirectories.h"
#include "platform/Properties.h"

namespace {

class AppendToList final : public k7q::paths::FileSink {
 public:
  explicit AppendToList(std::vector<CString>& files) : files_(files) {}
  void Found(CString&& path) override { files_.push_back(std::move(path)); }

 private:
  std::vector<CString>& files_;
};

}  // namespace

LONG K7QFindAllFile(const CString& directory, const CString& extension, std::vector<CString>& files) {
  AppendToList list(files);
  k7q::paths::CollectFiles({k7q::paths::SearchPattern(directory)}, extension, list);
  return static_cast<LONG>(files.size());
}

LONG K7QFindAllFile(const std::vector<CString>& directories, const CString& extension, std::vector<CString>& files) {
  std::vector<CString> searched(directories);
  // Letter case is folded only where the file system folds it too, so that the path searched
  // still names the directory.
  for (CString& entry : searched) k7q::paths::NormalizeDirectory(entry, k7q::platform::kFileNamesIgnoreCase);
  k7q::paths::PruneNestedDirectories(searched);
  // One search over all of them, so that a directory reached again through a later entry is
  // not entered twice either.
  for (CString& entry : searched) entry = k7q::paths::SearchPattern(entry);
  AppendToList list(files);
  k7q::paths::CollectFiles(searched, extension, list);
  return static_cast<LONG>(files.size());
}
