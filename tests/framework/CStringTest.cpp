// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QFramework/CString.h>

#include "support/WideText.h"

namespace {

TEST(CString, ConstructsAssignsAndJoins) {
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_EQ(CString(static_cast<const WCHAR*>(nullptr)).GetLength(), 0);
  EXPECT_EQ(Narrow(CString("narrow")), "narrow");
  EXPECT_EQ(Narrow(CString("caf\xc3\xa9")), "caf\xc3\xa9");

  CString text(K7Q_TEXT("ab"));
  CString copy(text);
  text += K7Q_TEXT("cd");
  text += WCHAR('e');
  text += copy;
  EXPECT_EQ(Narrow(text), "abcdeab");
  EXPECT_EQ(Narrow(copy), "ab");
  EXPECT_EQ(text.GetLength(), 7);
  EXPECT_EQ(Narrow(K7Q_TEXT("<") + copy), "<ab");
  EXPECT_EQ(Narrow(copy + K7Q_TEXT(">")), "ab>");
  EXPECT_EQ(text.GetString()[text.GetLength()], 0);
}

TEST(CString, SearchesAndCompares) {
  const CString text(K7Q_TEXT("c:\\media\\clips\\"));
  EXPECT_EQ(text.ReverseFind('\\'), 14);
  EXPECT_EQ(text.ReverseFind('/'), -1);
  EXPECT_EQ(text.Find(K7Q_TEXT("media")), 3);
  EXPECT_EQ(text.Find(K7Q_TEXT("")), 0);
  EXPECT_EQ(text.Find(K7Q_TEXT("absent")), -1);
  EXPECT_EQ(text.Find(K7Q_TEXT("\\"), 3), 8);
  EXPECT_EQ(text.Compare(K7Q_TEXT("c:\\media\\clips\\")), 0);
  EXPECT_LT(text.Compare(K7Q_TEXT("d:")), 0);
  EXPECT_GT(text.Compare(K7Q_TEXT("c:\\MEDIA")), 0);
}

TEST(CString, ReplacesAndLowerCasesInPlace) {
  CString text(K7Q_TEXT("D:/Media/ÉTÉ/ΣΩ/ДОМ"));
  EXPECT_EQ(text.Replace('/', '\\'), 4);
  EXPECT_EQ(text.Replace('x', 'x'), 0);
  text.MakeLower();
  EXPECT_EQ(Narrow(text), "d:\\media\\été\\σω\\дом");
}

}  // namespace
