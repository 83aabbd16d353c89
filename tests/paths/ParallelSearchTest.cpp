// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "paths/FileCollector.h"
#include "paths/collection/FileSearch.h"
#include "platform/Properties.h"
#include "support/SearchReference.h"
#include "support/TempTree.h"

namespace {

const CString kWav{K7Q_TEXT(".wav")};
const std::size_t kThreadCounts[] = {1, 2, 4, 8, 15};

CString WithSeparator(CString directory) {
  directory += k7q::platform::kNativeSeparator;
  return directory;
}

// The search on `threads` threads, the others joining from the first directory on, so that
// even a small tree is handed about between them.
SearchRecord Search(const std::vector<CString>& directories, std::size_t threads, const CString& extension = kWav) {
  SearchRecord record;
  k7q::paths::FileSearch search(extension, record, threads, 0);
  for (const CString& directory : directories) search.Search(k7q::paths::SearchPattern(directory));
  return record;
}

SearchRecord Reference(const std::vector<CString>& directories, const CString& extension = kWav) {
  SearchRecord record;
  std::set<IdentityKey> seen;
  for (const CString& directory : directories) ReferenceSearch(WithSeparator(directory), extension, record, seen);
  return record;
}

void ExpectSameAtEveryThreadCount(const std::vector<CString>& directories, const CString& extension = kWav) {
  const SearchRecord expected = Reference(directories, extension);
  for (std::size_t threads : kThreadCounts) {
    // Thread timing varies from run to run: a few runs each.
    for (int run = 0; run < 3; ++run) {
      const SearchRecord got = Search(directories, threads, extension);
      ASSERT_EQ(got.files, expected.files) << threads << " threads";
      ASSERT_EQ(got.entered, expected.entered) << threads << " threads";
    }
  }
}

// Trees of several shapes, made from one seed so that a failure can be made again.
class GeneratedTree {
 public:
  explicit GeneratedTree(unsigned seed) : random_(seed) {}
  const TempTree& tree() const { return tree_; }

  void Wide(const std::string& at, int directories, int files) {
    for (int d = 0; d < directories; ++d) Files(at + "w" + std::to_string(d) + "/", files);
  }
  void Deep(const std::string& at, int levels, int sideDirectories) {
    std::string path = at;
    for (int level = 0; level < levels; ++level) {
      path += "n" + std::to_string(level % 7) + "/";
      Files(path, 1);
      for (int side = 0; side < sideDirectories; ++side) Files(path + "side" + std::to_string(side) + "/", 2);
    }
  }
  void Files(const std::string& directory, int count) {
    tree_.Dir(directory);
    for (int k = 0; k < count; ++k) {
      const char* kinds[] = {".wav", ".WAV", ".txt", "", ".wav.bak"};
      tree_.File(directory + "f" + std::to_string(k) + kinds[random_() % 5]);
    }
  }
  // Links to other directories of the tree (where the system makes them; Wine makes none).
  void Links(const std::vector<std::string>& directories, int count) {
    for (int k = 0; k < count; ++k) {
      const std::string& from = directories[random_() % directories.size()];
      const std::string& to = directories[random_() % directories.size()];
      std::error_code ignored;
      fs::create_directory_symlink(tree_.At(to), tree_.At(from + "link" + std::to_string(k)), ignored);
    }
  }

 private:
  TempTree tree_;
  std::mt19937 random_;
};

TEST(ParallelSearch, GivesTheSequentialResultOnTreesOfEveryShape) {
  GeneratedTree generated(7);
  generated.Wide("wide/", 120, 3);
  generated.Deep("deep/", 60, 2);
  generated.Wide("empty/", 40, 0);
  generated.Wide("many/", 10, 60);
  generated.Links({"wide/w3/", "deep/n0/n1/", "many/w2/", "empty/", "wide/", "deep/n0/n1/n2/n3/"}, 12);
  const TempTree& tree = generated.tree();
  ExpectSameAtEveryThreadCount({tree.Text()});
  ExpectSameAtEveryThreadCount({tree.Text()}, CString(K7Q_TEXT(".none")));
  // The list form's entries one after the other, a directory reached again by a later one
  // not entered twice.
  ExpectSameAtEveryThreadCount({tree.Text("deep"), tree.Text("wide"), tree.Text("many"), tree.Text("deep")});
}

// The link trees the test run makes (tests/support/make-link-tree).
class LinkTrees : public testing::Test {
 protected:
  void SetUp() override {
    const char* given = std::getenv("K7Q_LINK_TREE");
    ASSERT_NE(given, nullptr) << "the test run makes the trees and names them in K7Q_LINK_TREE";
    root_ = given;
  }
  CString Tree(const std::string& name) const { return Wide(root_ + Native() + name); }
  static std::string Native() { return std::string(1, static_cast<char>(k7q::platform::kNativeSeparator)); }
  std::string root_;
};

// Every directory entered once and every file found once, whatever the number of threads; the
// route kept is the first in the sequential order.
TEST_F(LinkTrees, AMeshIsSearchedOnceByTheFirstRoute) {
  const CString mesh = Tree("mesh");
  ExpectSameAtEveryThreadCount({mesh});
  const SearchRecord record = Search({mesh}, 4);
  EXPECT_EQ(record.entered.size(), 13u);
  EXPECT_EQ(std::set<IdentityKey>(record.entered.begin(), record.entered.end()).size(), 13u);
  ASSERT_EQ(record.files.size(), 12u);
  std::set<std::string> names;
  for (const CString& file : record.files) {
    const std::string path = Narrow(file);
    names.insert(path.substr(path.find_last_of("\\/") + 1));
  }
  EXPECT_EQ(names.size(), 12u);
}

// Folders of many files, the shape of a collection of clips: threads share them out, and the
// folder of 100,000 that holds most of the tree is walked by several threads at once, its listing
// read once; the list form prunes a folder inside another and reaches one again through a link.
TEST_F(LinkTrees, FoldersOfManyFilesGiveTheSequentialResult) {
  const std::string clips = root_ + Native() + "clips" + Native();
  ExpectSameAtEveryThreadCount({Tree("clips")});
  ExpectSameAtEveryThreadCount({Wide(clips + "w3"), Wide(clips + "flat"), Tree("clips")});
}

TEST_F(LinkTrees, LoopsOfEveryLevelAreNotEnteredAgain) {
  const CString loops = Tree("loops");
  ExpectSameAtEveryThreadCount({loops});
  const SearchRecord record = Search({loops}, 1);
  EXPECT_EQ(record.entered.size(), 4u);  // loops, a, b, c
  EXPECT_EQ(record.files.size(), 4u);
}

}  // namespace
