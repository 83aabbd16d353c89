// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include "framework/MessageBox.h"
#include "platform/LastError.h"
#include "support/TempTree.h"

namespace {

using k7q::framework::MessageCapture;

TEST(K7QCanOpenFile, FindsFilesDirectoriesAndWildcardMatches) {
  TempTree tree;
  tree.File("data/take1.wav");
  tree.File("data/notes.txt");
  const std::string data = Narrow(tree.Text("data"));
  const std::pair<std::string, int> cases[] = {
      {data + "\\take1.wav", 1},  {data + "/take1.wav", 1},    {data, 1},
      {data + "\\*.wav", 1},      {data + "\\t?ke1.*", 1},     {data + "\\*.mp3", 0},
      {data + "\\missing", 0},    {data + "\\gone\\x.wav", 0}, {data + "\\", 0},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(K7QCanOpenFile(Wide(path)), expected) << path;
}

// The text shown is the system's own for the failure that the check left behind.
TEST(K7QParseFileError, ShowsTheTextOfTheFailedCheck) {
  TempTree tree;
  for (const std::string missing : {"absent.wav", "gone\\absent.wav", "*.none"}) {
    MessageCapture capture;
    const int found = K7QCanOpenFile(Wide(Narrow(tree.Text()) + "\\" + missing));
    const DWORD code = k7q::platform::LastErrorCode();
    K7QParseFileError();
    EXPECT_EQ(found, 0);
    CString expected;
    ASSERT_TRUE(k7q::platform::SystemErrorText(code, expected)) << code;
    ASSERT_EQ(capture.messages().size(), 1u) << missing;
    EXPECT_FALSE(expected.IsEmpty());
    EXPECT_EQ(capture.messages()[0].text, expected);
    EXPECT_EQ(capture.messages()[0].style, 0x40u);
    EXPECT_EQ(capture.messages()[0].helpContext, 0u);
  }
  // A missing file in an existing folder leaves "not found" (2) on both systems.
  MessageCapture capture;
  K7QCanOpenFile(Wide(Narrow(tree.Text()) + "\\absent.wav"));
  EXPECT_EQ(k7q::platform::LastErrorCode(), 2u);
}

TEST(K7QParseFileError, ShowsNothingForACodeWithoutText) {
  MessageCapture capture;
  k7q::platform::SetLastErrorCode(0x2000FFFF);  // application-defined: the system has no text
  K7QParseFileError();
  EXPECT_TRUE(capture.messages().empty());
}

}  // namespace
