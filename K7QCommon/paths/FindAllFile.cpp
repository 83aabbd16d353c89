// SPDX-License-Identifier: MIT
// K7QFindAllFile: every file with one extension below a directory, or below a list of them.
#include <K7QCommon.h>
#include "paths/FileCollector.h"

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

// One search over all the entries, so that a directory that a later entry reaches again is not
// entered twice either.
LONG K7QFindAllFile(const std::vector<CString>& directories, const CString& extension, std::vector<CString>& files) {
  AppendToList list(files);
  k7q::paths::CollectFiles(k7q::paths::ListSearchPatterns(directories), extension, list);
  return static_cast<LONG>(files.size());
}
