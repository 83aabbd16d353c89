// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <string>
#include <vector>

#include "paths/DirectoryForm.h"
#include "platform/Properties.h"
#include "support/WideText.h"

namespace {

constexpr bool kFoldsCase = k7q::platform::kFileNamesIgnoreCase;

struct NormalizeCase {
  const char* input;
  bool lowerCase;
  const char* expected;
};

TEST(NormalizeDirectory, SlashesCaseRootsAndTheClosingSeparator) {
  const NormalizeCase cases[] = {
      {"C:/Media/Clips", true, "c:\\media\\clips\\"},
      {"C:/Media/Clips", false, "C:\\Media\\Clips\\"},
      {"c:\\media\\", false, "c:\\media\\"},
      {"c:\\media\\\\", false, "c:\\media\\"},
      {"c:", false, "c:"},
      {"C:x", true, "c:.\\x\\"},
      {"media", false, ".\\media\\"},
      {"Media/..", true, ".\\"},
      {"a/../../..\\x", false, "..\\..\\.\\x\\"},
      {"", false, ""},
      {"\\", false, "\\"},
      {"/x", false, "\\x\\"},
      {"\\\\server\\share", false, "\\\\server\\share\\"},
      {"\\\\server\\..", false, "\\\\server\\..\\"},  // ".." names the share
      {"\\\\?\\c:\\a\\..\\..", false, "\\\\?\\"},
      {"\\\\.\\pipe\\..", false, "\\\\.\\"},
      {"\\:\\a", false, "\\:\\a\\"},                  // a drive never follows a separator
      {"...\\.a\\..b", false, ".\\...\\.a\\..b\\"},  // names, not "." or ".."
      {"\xc3\x84/B", true, ".\\\xc3\xa4\\b\\"},
  };
  for (const NormalizeCase& c : cases) {
    CString text = Wide(c.input);
    k7q::paths::NormalizeDirectory(text, c.lowerCase);
    EXPECT_EQ(Narrow(text), c.expected) << c.input;
  }
}

struct RelationCase {
  std::vector<const char*> listed;
  const char* directory;
  LONG expected;
  LONG expectedWhereCaseCounts;  // where file names keep case apart
};

TEST(K7QDirRelation, Codes) {
  const RelationCase cases[] = {
      {{"c:\\media"}, "C:/Media/Clips", -1, 0},
      {{"C:\\Media\\Clips\\"}, "c:\\media", 1, 0},
      {{"c:\\media\\clips\\"}, "c:/media", 1, 1},
      {{"c:\\media"}, "c:\\media\\clips", -1, -1},
      {{"c:\\media"}, "c:\\media\\", 1, 1},
      {{"c:\\mediaold"}, "c:\\media", 0, 0},
      {{"c:\\media\\a", "c:\\"}, "c:\\media", 1, 1},
      {{"c:\\other", "c:\\"}, "c:\\media", -1, -1},
      {{}, "c:\\media", 0, 0},
      {{"c:\\media"}, "", 1, 1},
      {{"d:\\x", ""}, "c:\\media", -1, -1},
      {{"mediaold"}, "media", 0, 0},
      {{"media"}, ".", 1, 1},
      {{"/data/A"}, "/data/a", 1, 0},
  };
  for (const RelationCase& c : cases) {
    std::vector<CString> listed;
    for (const char* entry : c.listed) listed.push_back(Wide(entry));
    const std::vector<CString> before = listed;
    const CString directory = Wide(c.directory);
    EXPECT_EQ(K7QDirRelation(listed, directory), kFoldsCase ? c.expected : c.expectedWhereCaseCounts)
        << c.directory << " against " << (c.listed.empty() ? "nothing" : c.listed[0]);
    EXPECT_EQ(listed, before);
    EXPECT_EQ(Narrow(directory), c.directory);
  }
}

}  // namespace
