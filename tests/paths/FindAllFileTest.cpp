// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "paths/FileCollector.h"
#include "paths/PruneNestedDirectories.h"
#include "framework/FileFinder.h"
#include "platform/Properties.h"
#include "support/TempTree.h"

namespace {

std::vector<CString> Sorted(std::vector<CString> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(SearchPattern, NormalisesWithoutFoldingCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"d:\\media", "d:\\media\\*.*"}, {"d:\\media\\", "d:\\media\\*.*"}, {"d:/media", "d:\\media\\*.*"},
      {"D:\\Media", "D:\\Media\\*.*"}, {"media", ".\\media\\*.*"},
      {"d:\\media\\clips\\..", "d:\\media\\*.*"}, {"", "*.*"}, {"d:", "d:*.*"},
  };
  for (const auto& [directory, pattern] : cases) EXPECT_EQ(Narrow(k7q::paths::SearchPattern(Wide(directory))), pattern);
}

TEST(PruneNestedDirectories, KeepsOnlyOutermostEntriesInOrder) {
  struct Case {
    std::vector<const char*> list;
    std::vector<const char*> kept;
  };
  const Case cases[] = {
      {{"d:\\a\\", "d:\\a\\b\\", "d:\\a\\c\\"}, {"d:\\a\\"}},
      {{"d:\\a\\b\\", "d:\\a\\c\\", "d:\\a\\"}, {"d:\\a\\"}},
      {{"d:\\media\\clips\\", "d:\\media\\"}, {"d:\\media\\"}},
      {{"d:\\a\\", "d:\\a\\"}, {"d:\\a\\"}},
      {{"d:\\b\\", "d:\\a\\", "d:\\b\\c\\", "d:\\ab\\"}, {"d:\\b\\", "d:\\a\\", "d:\\ab\\"}},
      {{"d:\\a\\", ""}, {""}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<CString> list;
    for (const char* entry : c.list) list.push_back(Wide(entry));
    k7q::paths::PruneNestedDirectories(list);
    std::vector<std::string> kept;
    for (const CString& entry : list) kept.push_back(Narrow(entry));
    EXPECT_EQ(kept, std::vector<std::string>(c.kept.begin(), c.kept.end()));
  }
}

class FindAllFile : public testing::Test {
 protected:
  TempTree tree;
  const CString wav{K7Q_TEXT(".wav")};
};

TEST_F(FindAllFile, CollectsExactExtensionsOfArchivedFilesBelowEveryLevel) {
  for (const char* name : {"take1.wav", "take1.WAV", "wav", "notes.txt", "x.wav.bak", "noext", "a/b/deep.wav",
                           "a/shallow.wav", "a/b/c/"})
    std::string(name).back() == '/' ? tree.Dir(name) : tree.File(name);
  std::vector<CString> files;
  EXPECT_EQ(K7QFindAllFile(tree.Text(), wav, files), 3);
  EXPECT_EQ(Sorted(files), Sorted({tree.Text("take1.wav"), tree.Text("a/shallow.wav"), tree.Text("a/b/deep.wav")}));

  files.clear();
  EXPECT_EQ(K7QFindAllFile(tree.Text(), CString(K7Q_TEXT("wav")), files), 0);
  EXPECT_EQ(K7QFindAllFile(tree.Text(), CString(), files), 2);  // "wav" and "noext"
  EXPECT_EQ(Sorted(files), Sorted({tree.Text("wav"), tree.Text("noext")}));
}

TEST_F(FindAllFile, AnExtensionIsWhatFollowsTheNamesLastPeriod) {
  tree.File("song.tar.gz");
  const struct {
    const WCHAR* extension;
    int found;
  } cases[] = {{K7Q_TEXT(".gz"), 1}, {K7Q_TEXT(".tar.gz"), 0}, {K7Q_TEXT("gz"), 0}, {K7Q_TEXT("z"), 0}};
  for (const auto& c : cases) {
    std::vector<CString> files;
    EXPECT_EQ(K7QFindAllFile(tree.Text(), CString(c.extension), files), c.found) << Narrow(CString(c.extension));
  }
}

TEST_F(FindAllFile, GoesDepthFirstInEnumerationOrder) {
  for (const char* name : {"a/1.wav", "a/2.wav", "b.wav", "c/3.wav", "d/e/4.wav", "d/5.wav"}) tree.File(name);
  // What each top-level entry contributes, in the order the enumerator gives the entries.
  const std::map<std::string, std::vector<std::string>> below = {
      {"a", {"a/1.wav", "a/2.wav"}}, {"b.wav", {"b.wav"}}, {"c", {"c/3.wav"}}, {"d", {"d/e/4.wav", "d/5.wav"}}};
  std::vector<CString> files;
  K7QFindAllFile(tree.Text(), wav, files);

  k7q::framework::FileFinder finder;
  bool more = finder.Start(tree.Text() + K7Q_TEXT("\\*.*"));
  std::size_t at = 0;
  while (more) {
    more = finder.Next();
    if (finder.IsDots()) continue;
    const std::string full = Narrow(finder.GetFilePath());
    const auto& expected = below.at(full.substr(full.find_last_of("\\/") + 1));
    ASSERT_LE(at + expected.size(), files.size());
    std::vector<CString> group(files.begin() + static_cast<std::ptrdiff_t>(at),
                               files.begin() + static_cast<std::ptrdiff_t>(at + expected.size()));
    std::vector<CString> wanted;
    for (const std::string& relative : expected) wanted.push_back(tree.Text(relative));
    EXPECT_EQ(Sorted(group), Sorted(wanted)) << full;  // a subtree's files together, before the next entry's
    at += expected.size();
  }
  EXPECT_EQ(at, files.size());
}

TEST_F(FindAllFile, AppendsToTheCallersListAndCountsIt) {
  tree.File("take1.wav");
  std::vector<CString> files{CString(K7Q_TEXT("kept"))};
  EXPECT_EQ(K7QFindAllFile(tree.Text(), wav, files), 2);
  EXPECT_EQ(K7QFindAllFile(tree.Text() + K7Q_TEXT("\\"), wav, files), 3);
  EXPECT_EQ(files, (std::vector<CString>{CString(K7Q_TEXT("kept")), tree.Text("take1.wav"), tree.Text("take1.wav")}));
  EXPECT_EQ(K7QFindAllFile(tree.Text("missing"), wav, files), 3);
  EXPECT_EQ(K7QFindAllFile(std::vector<CString>{}, wav, files), 3);
}

TEST_F(FindAllFile, ListFormSearchesNestedAndEqualDirectoriesOnce) {
  tree.File("Media/Clips/1.wav");
  tree.File("Media/2.wav");
  tree.File("Other/3.wav");
  const std::string root = Narrow(tree.Text());
  const std::vector<CString> listed = {Wide(root + "/Media/Clips"), Wide(root + "\\Media"), Wide(root + "\\Media\\"),
                                       Wide(root + "/Other")};
  const std::vector<CString> before = listed;
  std::vector<CString> files;
  EXPECT_EQ(K7QFindAllFile(listed, wav, files), 3);
  EXPECT_EQ(listed, before);

  // The found paths begin with the listed directory as normalised: lower-cased where file
  // names ignore case, untouched (and so still naming the directory) where they do not.
  const std::string native(1, static_cast<char>(k7q::platform::kNativeSeparator));
  const bool folds = k7q::platform::kFileNamesIgnoreCase;
  CString prefix = Wide(root + native);
  if (folds) prefix.MakeLower();
  const std::string media = Narrow(prefix) + (folds ? "media" : "Media");
  const std::string other = Narrow(prefix) + (folds ? "other" : "Other");
  EXPECT_EQ(Sorted(files), Sorted({Wide(media + native + "Clips" + native + "1.wav"), Wide(media + native + "2.wav"),
                                   Wide(other + native + "3.wav")}));
}

TEST_F(FindAllFile, ListFormFoldsCaseOnlyWhereNamesIgnoreIt) {
  tree.File("A/1.wav");
  tree.File("a/2.wav");
  std::vector<CString> files;
  K7QFindAllFile(std::vector<CString>{tree.Text("A"), tree.Text("a")}, wav, files);
  // Where names ignore case these are one directory, searched once; elsewhere two, each
  // searched under its own name.
  EXPECT_EQ(files.size(), 2u);
}

// A tree whose links lead back to ancestors, several per level, and across to a sibling's
// branch, made by the test run (see tests/support/make-link-tree): every file is found once,
// under a path that names it, and the search ends.
TEST(FindAllFileLinks, LinksBackToAnAncestorAreNotEnteredAgain) {
  const char* given = std::getenv("K7Q_LINK_TREE");
  ASSERT_NE(given, nullptr) << "the test run makes the tree and names it in K7Q_LINK_TREE";
  const std::string native(1, static_cast<char>(k7q::platform::kNativeSeparator));
  std::vector<CString> files;
  K7QFindAllFile(Wide(given + native + "loops"), CString(K7Q_TEXT(".wav")), files);
  std::multiset<std::string> names;
  for (const CString& file : files) {
    const std::string path = Narrow(file);
    names.insert(path.substr(path.find_last_of("\\/") + 1));
    EXPECT_EQ(K7QCanOpenFile(file), 1) << path;
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"top.wav", "one.wav", "two.wav", "three.wav"}));
  EXPECT_NE(std::find(files.begin(), files.end(), Wide(given + native + "loops" + native + "top.wav")), files.end());
}

// A directory that a later entry of the list reaches again, through a link, is not entered
// twice.
TEST(FindAllFileLinks, ListFormEntersADirectoryOnceOverAllEntries) {
  const char* given = std::getenv("K7Q_LINK_TREE");
  ASSERT_NE(given, nullptr);
  const std::string native(1, static_cast<char>(k7q::platform::kNativeSeparator));
  const std::string loops = given + native + "loops";
  std::vector<CString> files;
  // "c" holds a link to "a", which holds one back up to the top: everything comes once, below c.
  EXPECT_EQ(K7QFindAllFile(std::vector<CString>{Wide(loops + native + "c"), Wide(loops + native + "a")},
                           CString(K7Q_TEXT(".wav")), files),
            4);
  // The listed directory as normalised: lower-cased where names ignore case.
  CString below = Wide(loops + native + "c" + native);
  if (k7q::platform::kFileNamesIgnoreCase) below.MakeLower();
  for (const CString& file : files) EXPECT_TRUE(file.View().starts_with(below.View())) << Narrow(file);
}

// Deeper than a path the system takes in one call on Linux; where paths have a short limit,
// as deep as it allows.
TEST(FindAllFileDepth, CollectsAVeryDeepTree) {
  TempTree tree;
  const std::size_t room = (k7q::platform::kLongestPath - static_cast<std::size_t>(tree.Text().GetLength()) - 16) / 2;
  const std::size_t levels = std::min<std::size_t>(5000, room);
  const fs::path before = fs::current_path();
  fs::current_path(tree.root());
  for (std::size_t level = 0; level < levels; ++level) {
    fs::create_directory("d");
    fs::current_path("d");
  }
  std::ofstream("bottom.wav") << "k7q";
  fs::current_path(before);

  std::vector<CString> files;
  EXPECT_EQ(K7QFindAllFile(tree.Text(), CString(K7Q_TEXT(".wav")), files), 1);
  std::string expected = Narrow(tree.Text());
  const char native = static_cast<char>(k7q::platform::kNativeSeparator);
  for (std::size_t level = 0; level < levels; ++level) (expected += native) += 'd';
  (expected += native) += "bottom.wav";
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Narrow(files[0]), expected);

  // Removed from the bottom up, since the whole path is too long to name at once.
  fs::current_path(tree.root());
  for (std::size_t level = 0; level < levels; ++level) fs::current_path("d");
  for (std::size_t level = 0; level < levels; ++level) {
    fs::current_path("..");
    fs::remove_all("d");
  }
  fs::current_path(before);
}

}  // namespace
