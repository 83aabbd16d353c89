// SPDX-License-Identifier: MIT
// The file search on what only Linux has: names that are not UTF-8, the kernel's own trees, and
// a process limit on open files that a deep tree would exhaust at one handle per level.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <sys/resource.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "paths/FileCollector.h"
#include "paths/collection/FileSearch.h"
#include "support/SearchReference.h"
#include "support/TempTree.h"

namespace {

const CString kWav{K7Q_TEXT(".wav")};


SearchRecord Search(const CString& directory, std::size_t threads) {
  SearchRecord record;
  k7q::paths::FileSearch search(kWav, record, threads, 0);
  search.Search(k7q::paths::SearchPattern(directory));
  return record;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST(LinuxNames, NamesThatAreNotUtf8NameTheirFilesAgain) {
  TempTree tree;
  const std::string odd[] = {"\xff", "cut\xe2\x82", "\xc0\xaf" "long", "caf\xc3\xa9"};  // the last one valid
  std::set<std::string> expected;
  const std::string root = tree.root().native();
  for (const std::string& directory : odd) {
    for (const std::string& file : odd) {
      tree.File(directory + "/" + file + ".wav");
      expected.insert(root + "/" + directory + "/" + file + ".wav");
    }
    tree.File(directory + "/" + odd[0] + "/deeper.wav");
    expected.insert(root + "/" + directory + "/" + odd[0] + "/deeper.wav");
  }
  std::vector<CString> files;
  K7QFindAllFile(k7q::FileNameToText(root), kWav, files);
  std::set<std::string> found;
  for (const CString& file : files) {
    found.insert(k7q::TextToFileName(file));
    EXPECT_EQ(K7QCanOpenFile(file), 1) << k7q::TextToFileName(file);
    EXPECT_TRUE(fs::is_regular_file(fs::path(k7q::TextToFileName(file)))) << k7q::TextToFileName(file);
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(files.size(), expected.size());
}

// Every directory entered once, whatever links lead where; the guard is the test's timeout.
TEST(LinuxSystemTrees, ProcAndSysAreSearchedToTheirEnd) {
  for (const char* root : {"/proc", "/sys"}) {
    const SearchRecord record = Search(Wide(root), k7q::paths::SearchThreads());
    EXPECT_GT(record.entered.size(), 10u) << root;
    EXPECT_EQ(std::set<IdentityKey>(record.entered.begin(), record.entered.end()).size(), record.entered.size())
        << root;
  }
}

// A comb: each level holds the way on, a side directory and a file, deeper than the handles
// the search may hold at once. The way on is a plain directory, or a link into a store of
// directories side by side, where a directory's system parent is not the one it was reached
// from (as deep as the system resolves links in one path, for the reference walk's sake).
class HandleLimit : public testing::Test {
 protected:
  void SetUp() override {
    getrlimit(RLIMIT_NOFILE, &saved_);
    struct rlimit low = saved_;
    low.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &low);
  }
  void TearDown() override { setrlimit(RLIMIT_NOFILE, &saved_); }

  struct rlimit saved_ {};
};

TEST_F(HandleLimit, DeepCombsAreWalkedWithinIt) {
  constexpr int kLevels = 600;
  constexpr int kLinkedLevels = 30;
  TempTree tree;
  std::string plain = "plain";
  for (int level = 0; level < kLevels; ++level) {
    tree.File(plain + "/f" + std::to_string(level) + ".wav");
    tree.File(plain + "/side/s.wav");
    plain += "/d";
  }
  for (int level = 0; level < kLinkedLevels; ++level) {
    const std::string at = "store/" + std::to_string(level);
    tree.File(at + "/f.wav");
    tree.File(at + "/side/s.wav");
    fs::create_directory_symlink("../" + std::to_string(level + 1), tree.At(at + "/next"));
  }
  tree.Dir("store/" + std::to_string(kLinkedLevels));
  fs::create_directory_symlink("store/0", tree.At("linked"));

  const std::size_t before = OpenDescriptors();
  for (const auto& [top, levels] : {std::pair{"plain", kLevels}, std::pair{"linked", kLinkedLevels}}) {
    SearchRecord expected;
    std::set<IdentityKey> seen;
    CString start = tree.Text(top);
    start += k7q::platform::kNativeSeparator;
    ReferenceSearch(start, kWav, expected, seen);
    ASSERT_EQ(expected.files.size(), 2u * static_cast<std::size_t>(levels)) << top;
    for (std::size_t threads : {1u, 4u}) {
      const SearchRecord got = Search(tree.Text(top), threads);
      EXPECT_EQ(got.files, expected.files) << top << ", " << threads << " threads";
      EXPECT_EQ(OpenDescriptors(), before);
    }
  }
}

}  // namespace
