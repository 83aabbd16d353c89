// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <string>

#include "support/WideText.h"

namespace {

// Checks K7QSplitPath in its three forms against one table of paths, each given with the four
// components expected of it. Each row goes through the form with four outputs first; the shorter
// forms are then held to the same components joined, the folder being drive plus directory and the
// file name title plus extension. Separate tests cover long components, an embedded terminator and
// an output that is also the input.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* directory;
  const char* title;
  const char* extension;
};

// The last separator of either kind ends the directory, and only a period after it starts the
// extension: in "c:\\a/b\\c.d/e.f" the period of "c.d" stays in the directory, leaving "e" and
// ".f". A colon makes a drive only as the second character, so ":x" is all title.
const SplitCase kCases[] = {
    {"c:\\data\\clip.avi", "c:", "\\data\\", "clip", ".avi"},
    {"clip", "", "", "clip", ""},
    {"c:\\data\\", "c:", "\\data\\", "", ""},
    {"archive.tar.gz", "", "", "archive.tar", ".gz"},
    {"d:/media/take1.wav", "d:", "/media/", "take1", ".wav"},
    {"\\\\server\\share\\a.txt", "", "\\\\server\\share\\", "a", ".txt"},
    {"", "", "", "", ""},
    {"c:", "c:", "", "", ""},
    {"c:clip.avi", "c:", "", "clip", ".avi"},
    {":x", "", "", ":x", ""},
    {"x:", "x:", "", "", ""},
    {"a.b\\c", "", "a.b\\", "c", ""},
    {"dir/.profile", "", "dir/", "", ".profile"},
    {"..", "", "", ".", "."},
    {"name.", "", "", "name", "."},
    {"c:\\a/b\\c.d/e.f", "c:", "\\a/b\\c.d/", "e", ".f"},
};

class SplitPath : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, AllThreeFormsAgreeWithTheComponents) {
  const SplitCase& c = GetParam();
  const CString path = Wide(c.path);
  // Outputs start out filled, so that one the call leaves untouched cannot pass for an empty
  // component.
  CString drive(K7Q_TEXT("stale")), directory(K7Q_TEXT("stale")), title(K7Q_TEXT("stale")),
      extension(K7Q_TEXT("stale"));
  K7QSplitPath(path, drive, directory, title, extension);
  EXPECT_EQ(Narrow(drive), c.drive);
  EXPECT_EQ(Narrow(directory), c.directory);
  EXPECT_EQ(Narrow(title), c.title);
  EXPECT_EQ(Narrow(extension), c.extension);

  CString folder(K7Q_TEXT("stale")), fileName(K7Q_TEXT("stale"));
  K7QSplitPath(path, folder, fileName);
  EXPECT_EQ(Narrow(folder), std::string(c.drive) + c.directory);
  EXPECT_EQ(Narrow(fileName), std::string(c.title) + c.extension);

  // Filled again, since the right values left by the calls above would hide a form that writes
  // nothing.
  folder = K7Q_TEXT("stale");
  title = K7Q_TEXT("stale");
  extension = K7Q_TEXT("stale");
  K7QSplitPath(path, folder, title, extension);
  EXPECT_EQ(Narrow(folder), std::string(c.drive) + c.directory);
  EXPECT_EQ(Narrow(title), c.title);
  EXPECT_EQ(Narrow(extension), c.extension);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitPath, testing::ValuesIn(kCases));

TEST(SplitPathLimits, ComponentsPastTheRuntimeLimitsComeBackWhole) {
  const std::string directory = "\\" + std::string(10000, 'd') + "\\";
  const std::string name(300, 'n');
  const std::string extension = "." + std::string(300, 'e');
  CString drive, dir, title, ext;
  K7QSplitPath(Wide("c:" + directory + name + extension), drive, dir, title, ext);
  EXPECT_EQ(Narrow(drive), "c:");
  EXPECT_EQ(Narrow(dir), directory);
  EXPECT_EQ(Narrow(title), name);
  EXPECT_EQ(Narrow(ext), extension);
}

TEST(SplitPathLimits, StopsAtTheFirstTerminator) {
  // The array has no closing zero, hence the explicit length of 6; the zero at index 3 must end
  // the path, so ".c" appears in neither output.
  const WCHAR text[] = {'a', '\\', 'b', 0, '.', 'c'};
  CString folder, fileName;
  K7QSplitPath(CString(text, 6), folder, fileName);
  EXPECT_EQ(Narrow(folder), "a\\");
  EXPECT_EQ(Narrow(fileName), "b");
}

TEST(SplitPathLimits, AnOutputMayBeThePathItself) {
  CString path = Wide("c:\\data\\clip.avi");
  CString fileName;
  K7QSplitPath(path, path, fileName);
  EXPECT_EQ(Narrow(path), "c:\\data\\");
  EXPECT_EQ(Narrow(fileName), "clip.avi");
}

}  // namespace
