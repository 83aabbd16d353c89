// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QFramework/CString.h>

#include <cstdint>

#include "support/WideText.h"

namespace {

template <class... Args>
std::string Formatted(k7q::format::CheckedText<std::type_identity_t<Args>...> format, const Args&... args) {
  CString text(K7Q_TEXT("previous content"));
  text.Format(format, args...);
  return Narrow(text);
}

TEST(FormatText, IntegerConversions) {
  EXPECT_EQ(Formatted(K7Q_TEXT("%08lX"), std::uint32_t{0xAB}), "000000AB");
  EXPECT_EQ(Formatted(K7Q_TEXT("%04X|%04x"), std::uint16_t{0xBEEF}, std::uint16_t{0xAB}), "BEEF|00ab");
  EXPECT_EQ(Formatted(K7Q_TEXT("%02X%02X"), static_cast<unsigned char>(0), static_cast<unsigned char>(255)), "00FF");
  EXPECT_EQ(Formatted(K7Q_TEXT("%d %i %u"), -42, 7, 4000000000u), "-42 7 4000000000");
  EXPECT_EQ(Formatted(K7Q_TEXT("%X"), -1), "FFFFFFFF");
  EXPECT_EQ(Formatted(K7Q_TEXT("%lld"), std::int64_t{-9000000000}), "-9000000000");
  EXPECT_EQ(Formatted(K7Q_TEXT("[%5d][%-5d][%05d][%+d][% d]"), 42, 42, -42, 42, 42), "[   42][42   ][-0042][+42][ 42]");
  EXPECT_EQ(Formatted(K7Q_TEXT("%.3d|%#x|%#o|%o"), 5, 255, 8, 8), "005|0xff|010|10");
  EXPECT_EQ(Formatted(K7Q_TEXT("%hd|%hhu"), 65537, 257), "1|1");
  EXPECT_EQ(Formatted(K7Q_TEXT("%d"), 0), "0");
}

TEST(FormatText, TextAndCharacterConversions) {
  const CString word(K7Q_TEXT("word"));
  const WCHAR* pointer = K7Q_TEXT("pointer");
  EXPECT_EQ(Formatted(K7Q_TEXT("%s and %s"), word, pointer), "word and pointer");
  EXPECT_EQ(Formatted(K7Q_TEXT("[%6s][%-6s][%.2s]"), word, word, word), "[  word][word  ][wo]");
  EXPECT_EQ(Formatted(K7Q_TEXT("%s"), static_cast<const WCHAR*>(nullptr)), "(null)");
  EXPECT_EQ(Formatted(K7Q_TEXT("%c%c"), WCHAR('o'), WCHAR('k')), "ok");
  EXPECT_EQ(Formatted(K7Q_TEXT("100%%")), "100%");
  EXPECT_EQ(Formatted(K7Q_TEXT("")), "");
}

TEST(FormatText, AnArgumentMayBeTheTarget) {
  CString text(K7Q_TEXT("self"));
  text.Format(K7Q_TEXT("%s+%s"), text, text);
  EXPECT_EQ(Narrow(text), "self+self");
}

// The conversions are checked against the arguments when the call compiles; the calls that
// must not compile are built by the suite from probes/FormatProbe.cpp.
TEST(FormatText, ValidationAcceptsOnlyFittingArguments) {
  static_assert([] { k7q::format::Validate<int>(K7Q_TEXT("%d")); return true; }());
  static_assert([] { k7q::format::Validate<std::uint32_t>(K7Q_TEXT("%08lX")); return true; }());
  static_assert([] { k7q::format::Validate<CString, const WCHAR*>(K7Q_TEXT("%s%s")); return true; }());
  static_assert([] { k7q::format::Validate<>(K7Q_TEXT("%%")); return true; }());
}

}  // namespace
