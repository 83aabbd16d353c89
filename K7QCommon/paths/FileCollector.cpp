#include "paths/FileCollector.h"

#include "paths/DirectoryForm.h"
#include "paths/collection/FileSearch.h"

namespace k7q::paths {

CString SearchPattern(const CString& directory) {
  CString pattern(directory);
  NormalizeDirectory(pattern, false);
  pattern += K7Q_TEXT("*.*");
  return pattern;
}

void CollectFiles(const std::vector<CString>& patterns, const CString& extension, FileSink& sink) {
  FileSearch search(extension, sink, SearchThreads());
  for (const CString& pattern : patterns) search.Search(pattern);
}

}  // namespace k7q::paths
