// SPDX-License-Identifier: MIT
// Directory text as people type it ("s1", ".", "..", "a/b/..") in the normal form, the relation
// and the search, run from a current directory inside a tree of the test's own.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <algorithm>
#include <string>
#include <vector>

#include "paths/DirectoryForm.h"
#include "platform/Properties.h"
#include "support/TempTree.h"

namespace {

// Every file of the tree, relative to its root; the current directory is "here".
const char* const kFiles[] = {"up.wav",        "x/x.wav",       "here/top.wav",       "here/s1/1.wav",
                              "here/s10/10.wav", "here/a/a.wav",  "here/a/b/b.wav",     "here/grid/g.wav",
                              "here/grid/d1/1.wav", "here/grid/d1/2.wav", "here/grid/d2/3.wav"};

std::vector<CString> Sorted(std::vector<CString> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The list form lower-cases the listed directories where file names ignore case, and so the
// found paths that begin with them: compared there without regard to case.
std::vector<CString> AsListFormFinds(std::vector<CString> paths) {
  if (k7q::platform::kFileNamesIgnoreCase)
    for (CString& path : paths) path.MakeLower();
  return Sorted(paths);
}

class DirectoryText : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : kFiles) tree.File(file);
    before = fs::current_path();
    fs::current_path(tree.At("here"));
    root = fs::canonical(tree.root());
  }
  void TearDown() override { fs::current_path(before); }

  // The found paths of every file below `subtree` (relative to the root, "" for all), in
  // native form, as the search hands them back.
  std::vector<CString> FilesBelow(const std::string& subtree) const {
    std::vector<CString> files;
    for (const std::string file : kFiles)
      if (file.starts_with(subtree)) files.push_back(NativeText(root / fs::path(file)));
    return Sorted(files);
  }

  // "@" stands for the tree's root, as the test sees it, or in normal form.
  std::string Expand(std::string text, bool normal = false) const {
    const std::size_t at = text.find('@');
    if (at == std::string::npos) return text;
    std::string rootText = Narrow(tree.Text());
    if (normal) std::replace(rootText.begin(), rootText.end(), '/', '\\');
    return text.replace(at, 1, rootText);
  }

  TempTree tree;
  fs::path before, root;
};

struct TextCase {
  const char* input;
  const char* normal;   // without lower-casing
  const char* against;  // the one listed directory of the relation
  LONG relation;
  const char* found;  // the subtree whose files the search gives, or nullptr: not searched
};

TEST_F(DirectoryText, NormalFormRelationAndFilesFound) {
  const TextCase cases[] = {
      {"s1", ".\\s1\\", "s10", 0, "here/s1/"},
      {"s10", ".\\s10\\", "s1", 0, "here/s10/"},
      {".", ".\\", "s1", 1, "here/"},
      {"./", ".\\", ".", 1, "here/"},
      {"..", "..\\.\\", "../x", 1, ""},
      {"a/./b", ".\\a\\b\\", "a\\b\\", 1, "here/a/b/"},
      {"a/b/..", ".\\a\\", "a/b", 1, "here/a/"},
      {"a/b/../..", ".\\", "a", 1, "here/"},
      {"../x", "..\\.\\x\\", "..", -1, "x/"},
      {"a/../../x", "..\\.\\x\\", "../x/", 1, "x/"},  // ".." above the start of a relative path stays
      {"../../x", "..\\..\\.\\x\\", "..", 0, nullptr},  // climbing further is not lying inside
      {"a\\b\\.", ".\\a\\b\\", "a", -1, "here/a/b/"},
      {"a\\b\\..", ".\\a\\", "a\\b", 1, "here/a/"},
      {"a//b", ".\\a\\b\\", "a/b", 1, "here/a/b/"},
      {"", "", "s1", 1, "here/"},                // the empty string is the current directory as given
      {"@/here/a/.", "@\\here\\a\\", "@/here", -1, "here/a/"},
      {"@/here/a/b/..", "@\\here\\a\\", "@/here/a/b", 1, "here/a/"},
      {"@/here/./grid/d1/../..", "@\\here\\", "@/here/grid", 1, "here/"},
      {"c:", "c:", "c:\\media", 1, nullptr},  // a bare drive stays: its current directory
      {"c:.", "c:.\\", "c:x", 1, nullptr},
      {"c:..", "c:..\\.\\", "c:..\\x", 1, nullptr},
      {"c:\\", "c:\\", "c:\\media", 1, nullptr},
      {"c:\\..\\media", "c:\\media\\", "c:\\media\\", 1, nullptr},  // nothing above a root
      {"c:\\media\\..", "c:\\", "c:\\media", 1, nullptr},
      {"/", "\\", "/srv/media", 1, nullptr},
      {"/..", "\\", "/srv", 1, nullptr},
      {"/srv/media/..", "\\srv\\", "/srv/media", 1, nullptr},
      {"\\\\server\\share\\..", "\\\\server\\share\\", "\\\\server\\share\\x", 1, nullptr},
      {"//server/share/x/../..", "\\\\server\\share\\", "\\\\server\\other", 0, nullptr},
  };
  for (const TextCase& c : cases) {
    const CString input = Wide(Expand(c.input));
    SCOPED_TRACE(c.input);
    CString normal(input);
    k7q::paths::NormalizeDirectory(normal, false);
    EXPECT_EQ(Narrow(normal), Expand(c.normal, true));
    EXPECT_EQ(K7QDirRelation({Wide(Expand(c.against))}, input), c.relation);
    if (c.found == nullptr) continue;
    std::vector<CString> files;
    K7QFindAllFile(input, CString(K7Q_TEXT(".wav")), files);
    EXPECT_EQ(Sorted(files), FilesBelow(c.found));
    files.clear();
    K7QFindAllFile(std::vector<CString>{input}, CString(K7Q_TEXT(".wav")), files);
    EXPECT_EQ(files.size(), FilesBelow(c.found).size()) << "the list form";
  }
}

struct ListCase {
  std::vector<const char*> listed;
  const char* found;  // the one subtree whose files are found, each once
};

TEST_F(DirectoryText, ListFormPrunesWhatTheSearchOpens) {
  const ListCase cases[] = {
      {{"grid/d1/..", "grid/d1"}, "here/grid/"},
      {{"grid/./d1", "grid/d1"}, "here/grid/d1/"},
      {{"grid/d1", "./grid/d2/../d1/"}, "here/grid/d1/"},
      {{".", "s1", "a/b"}, "here/"},
      {{"../x", ".."}, ""},
      {{"@/here/grid/d1/..", "@/here/grid"}, "here/grid/"},
  };
  for (const ListCase& c : cases) {
    std::vector<CString> listed;
    for (const char* entry : c.listed) listed.push_back(Wide(Expand(entry)));
    SCOPED_TRACE(c.listed.front());
    std::vector<CString> files;
    K7QFindAllFile(listed, CString(K7Q_TEXT(".wav")), files);
    EXPECT_EQ(AsListFormFinds(files), AsListFormFinds(FilesBelow(c.found)));
  }
}

// The current directory written as "." is no prefix of the absolute paths beside it, so they
// are still searched.
TEST_F(DirectoryText, ListFormKeepsAnAbsoluteDirectoryBesideTheCurrentOne) {
  std::vector<CString> files;
  K7QFindAllFile(std::vector<CString>{CString(K7Q_TEXT(".")), tree.Text("x")}, CString(K7Q_TEXT(".wav")), files);
  std::vector<CString> expected = FilesBelow("here/");
  for (const CString& file : FilesBelow("x/")) expected.push_back(file);
  EXPECT_EQ(AsListFormFinds(files), AsListFormFinds(expected));
}

}  // namespace
