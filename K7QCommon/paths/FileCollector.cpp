#include "paths/FileCollector.h"

#include <algorithm>

#include "paths/DirectoryForm.h"
#include "paths/PathComponents.h"
#include "framework/FileFinder.h"

namespace k7q::paths {
namespace {

using framework::DirectoryIdentity;
using framework::FileFinder;

struct Level {
  FileFinder finder;
  DirectoryIdentity identity;
  bool identified = false;
  bool more = true;  // whether an entry is left to visit
};

// The levels of the current descent path. A level left is kept for the next one entered, so
// that its buffers serve again instead of being freed and allocated once per directory.
class Descent {
 public:
  // Starts the search, on `pattern`.
  void Enter(const CString& pattern) {
    Level& level = Next();
    if (level.finder.Start(pattern)) Open(level);
  }

  // Enters the directory that the current level's entry is, as the search pattern of its
  // full path would.
  void EnterSubdirectory() {
    Level& level = Next();  // first, since it may move the levels
    if (level.finder.StartInSubdirectory(levels_[depth_ - 1].finder)) Open(level);
  }

  bool Done() const { return depth_ == 0; }
  Level& Current() { return levels_[depth_ - 1]; }
  void Leave() { levels_[--depth_].finder.Close(); }

 private:
  Level& Next() {
    if (depth_ == levels_.size()) levels_.emplace_back();
    return levels_[depth_];
  }

  // Makes the started `level` the current one, unless its directory is already open above it.
  void Open(Level& level) {
    level.more = true;
    level.identified = level.finder.GetDirectoryIdentity(level.identity);
    const auto above = levels_.begin() + static_cast<std::ptrdiff_t>(depth_);
    if (level.identified && std::any_of(levels_.begin(), above, [&](const Level& outer) {
          return outer.identified && outer.identity == level.identity;
        })) {
      level.finder.Close();
      return;
    }
    ++depth_;
  }

  std::vector<Level> levels_;
  std::size_t depth_ = 0;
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
    if (finder.MatchesMask(framework::kDirectoryAttribute)) {
      descent.EnterSubdirectory();  // `level` may move: not used past here
      continue;
    }
    if (!finder.MatchesMask(framework::kArchiveAttribute)) continue;
    // A name that does not end in the extension cannot have it: spare such a file the path.
    if (!finder.FileName().ends_with(extension.View())) continue;
    // Split from the directory's closing separator on: the name's extension, found without
    // scanning the whole path, and the same as the whole path's.
    const WideView path = finder.FilePath();
    const WideView tail = path.substr(finder.DirectoryLength() - 1);
    if (SplitPathComponents(tail).extension == extension.View()) files.emplace_back(path);
  }
}

}  // namespace k7q::paths
