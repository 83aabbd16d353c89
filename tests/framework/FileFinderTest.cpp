// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/FileFinder.h"
#include "platform/Properties.h"
#include "support/TempTree.h"

namespace {

using k7q::framework::FileFinder;
using k7q::framework::kArchiveAttribute;
using k7q::framework::kDirectoryAttribute;

// Every entry a finder delivers, by name, with the path and attributes it reports.
struct Seen {
  CString path;
  bool directory;
  bool archive;
  bool dots;
};

std::map<std::string, Seen> Enumerate(const CString& pattern) {
  std::map<std::string, Seen> seen;
  FileFinder finder;
  bool more = finder.Start(pattern);
  while (more) {
    more = finder.Next();
    const CString path = finder.GetFilePath();
    const std::string full = Narrow(path);
    const std::string name = full.substr(full.find_last_of("\\/") + 1);
    seen[name] = {path, finder.MatchesMask(kDirectoryAttribute), finder.MatchesMask(kArchiveAttribute), finder.IsDots()};
  }
  return seen;
}

std::vector<std::string> Names(const std::map<std::string, Seen>& seen) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : seen) names.push_back(name);
  return names;
}

TEST(FileFinder, AnswersNoBeforeASuccessfulStart) {
  FileFinder finder;
  EXPECT_FALSE(finder.Next());
  EXPECT_FALSE(finder.IsDots());
  EXPECT_FALSE(finder.MatchesMask(kDirectoryAttribute | kArchiveAttribute));
  EXPECT_TRUE(finder.GetFilePath().IsEmpty());

  TempTree tree;
  EXPECT_FALSE(finder.Start(Wide(Narrow(tree.Text("missing")) + "\\*.*")));
  EXPECT_FALSE(finder.Next());
  EXPECT_FALSE(finder.IsDots());
  EXPECT_FALSE(finder.MatchesMask(kDirectoryAttribute));
}

TEST(FileFinder, ReportsEveryEntryWithAttributesAndFullPath) {
  TempTree tree;
  tree.File("take1.wav");
  tree.File("noext");
  tree.Dir("sub.d");
  const auto seen = Enumerate(tree.Text() + K7Q_TEXT("\\*.*"));
  EXPECT_EQ(Names(seen), (std::vector<std::string>{".", "..", "noext", "sub.d", "take1.wav"}));
  EXPECT_TRUE(seen.at(".").dots && seen.at("..").dots && seen.at(".").directory);
  EXPECT_FALSE(seen.at("sub.d").dots);
  EXPECT_TRUE(seen.at("sub.d").directory);
  EXPECT_FALSE(seen.at("sub.d").archive);
  EXPECT_TRUE(seen.at("take1.wav").archive);
  EXPECT_FALSE(seen.at("take1.wav").directory);
  EXPECT_EQ(seen.at("take1.wav").path, tree.Text("take1.wav"));
}

TEST(FileFinder, ResolvesTheSearchedDirectoryToAFullPath) {
  TempTree tree;
  tree.File("a/take1.wav");
  tree.Dir("b");
  const fs::path before = fs::current_path();
  fs::current_path(tree.At("b"));
  // Relative, with ".", ".." and either separator: the path comes back full and native.
  const auto seen = Enumerate(K7Q_TEXT("./..\\a/*.wav"));
  fs::current_path(before);
  ASSERT_EQ(Names(seen), std::vector<std::string>{"take1.wav"});
  EXPECT_EQ(seen.at("take1.wav").path, NativeText(fs::canonical(tree.At("a")) / "take1.wav"));
}

TEST(FileFinder, MatchesWildcardsByTheWindowsRules) {
  TempTree tree;
  for (const char* name : {"abc", "abcd", "a.b.c", "take1.wav", "Take2.WAV", "noext"}) tree.File(name);
  const bool foldsCase = k7q::platform::kFileNamesIgnoreCase;
  struct Case {
    const char* pattern;
    std::vector<std::string> names;  // "." and ".." left out
  };
  const Case cases[] = {
      {"*.*", {"Take2.WAV", "a.b.c", "abc", "abcd", "noext", "take1.wav"}},
      {"*", {"Take2.WAV", "a.b.c", "abc", "abcd", "noext", "take1.wav"}},
      {"a?c", {"abc"}},
      {"a*c", {"a.b.c", "abc"}},
      {"*.wav", foldsCase ? std::vector<std::string>{"Take2.WAV", "take1.wav"} : std::vector<std::string>{"take1.wav"}},
      {"abc", {"abc"}},
      {"abc*.*", {"abc", "abcd"}},
      {"noext.*", {"noext"}},
      {"a.*", {"a.b.c"}},
      {"*.mp3", {}},
  };
  for (const Case& c : cases) {
    auto names = Names(Enumerate(tree.Text() + K7Q_TEXT("\\") + Wide(c.pattern)));
    std::erase_if(names, [](const std::string& name) { return name == "." || name == ".."; });
    EXPECT_EQ(names, c.names) << c.pattern;
  }
}

}  // namespace
