#include "K7QCommon/paths/FileCollector.h"

#include <algorithm>

#include "K7QCommon/paths/DirectoryForm.h"
#include "K7QCommon/paths/PathComponents.h"
#include "framework/FileFinder.h"

namespace k7q {
namespace {

using framework::DirectoryIdentity;
using framework::FileFinder;

struct Level {
  FileFinder finder;
  DirectoryIdentity identity;
  bool identified = false;
  bool more = true;  // whether an entry is left to visit
};

class Descent {
 public:
  // Starts a level on `pattern`, unless its directory is one of the levels already open.
  void Enter(const CString& pattern) {
    Level level;
    if (!level.finder.Start(pattern)) return;
    level.identified = level.finder.GetDirectoryIdentity(level.identity);
    if (level.identified && std::any_of(levels_.begin(), levels_.end(), [&](const Level& open) {
          return open.identified && open.identity == level.identity;
        }))
      return;
    levels_.push_back(std::move(level));
  }

  bool Done() const { return levels_.empty(); }
  Level& Current() { return levels_.back(); }
  void Leave() { levels_.pop_back(); }

 private:
  std::vector<Level> levels_;
};

}  // namespace

CString SearchPattern(const CString& directory) {
  CString pattern(directory);
  NormalizeDirectory(pattern, false);
  pattern += K7Q_TEXT("*.*");
  return pattern;
}

void CollectFiles(const CString& pattern, const CString& extension, std::vector<CString>& files) {
  Descent descent;
  descent.Enter(pattern);
  while (!descent.Done()) {
    Level& level = descent.Current();
    if (!level.more) {
      descent.Leave();
      continue;
    }
    FileFinder& finder = level.finder;
    level.more = finder.Next();
    if (finder.IsDots()) continue;
    const WideView path = finder.FilePath();
    if (finder.MatchesMask(framework::kDirectoryAttribute)) {
      descent.Enter(SearchPattern(CString(path)));  // `level` may move: not used past here
      continue;
    }
    if (!finder.MatchesMask(framework::kArchiveAttribute)) continue;
    // Split from the directory's closing separator on: the name's extension, found without
    // scanning the whole path, and the same as the whole path's.
    const WideView tail = path.substr(finder.DirectoryLength() - 1);
    if (SplitPathComponents(tail).extension == extension.View()) files.emplace_back(path);
  }
}

}  // namespace k7q
