// SPDX-License-Identifier: MIT
#include "paths/FileCollector.h"

#include "paths/DirectoryForm.h"
#include "paths/PruneNestedDirectories.h"
#include "paths/collection/FileSearch.h"
#include "platform/Properties.h"

namespace k7q::paths {

CString SearchPattern(const CString& directory) {
  CString pattern(directory);
  NormalizeDirectory(pattern, false);
  pattern += K7Q_TEXT("*.*");
  return pattern;
}

std::vector<CString> ListSearchPatterns(const std::vector<CString>& directories) {
  std::vector<CString> patterns(directories);
  // Letter case is folded only where the file system folds it too, so that the path searched
  // still names the directory.
  for (CString& entry : patterns) NormalizeDirectory(entry, platform::kFileNamesIgnoreCase);
  PruneNestedDirectories(patterns);
  for (CString& entry : patterns) entry = SearchPattern(entry);
  return patterns;
}

void CollectFiles(const std::vector<CString>& patterns, const CString& extension, FileSink& sink) {
  FileSearch search(extension, sink, SearchThreads());
  for (const CString& pattern : patterns) search.Search(pattern);
}

}  // namespace k7q::paths
