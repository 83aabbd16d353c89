// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QFramework/Utf8.h>

namespace {

TEST(Utf8, RoundTripsEveryPlane) {
  const std::string text = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb5";  // a, é, 中, 🎵
  const k7q::WideString wide = k7q::Utf8ToWide(text);
  ASSERT_EQ(wide.size(), 5u);
  EXPECT_EQ(static_cast<char16_t>(wide[3]), 0xD83C);
  EXPECT_EQ(k7q::WideToUtf8(wide), text);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
  const struct {
    std::string bytes;
    std::size_t units;
  } cases[] = {{"\xff", 1}, {"\xc3", 1}, {"\xc0\xaf", 2}, {"\xed\xa0\x80", 3}, {"\xf4\x90\x80\x80", 4}};
  for (const auto& c : cases) {
    const k7q::WideString wide = k7q::Utf8ToWide(c.bytes);
    ASSERT_EQ(wide.size(), c.units) << c.bytes;
    for (WCHAR unit : wide) EXPECT_EQ(static_cast<char16_t>(unit), 0xFFFD);
  }
  const WCHAR loneSurrogate[] = {static_cast<WCHAR>(0xD800), 'x'};
  EXPECT_EQ(k7q::WideToUtf8(k7q::WideView(loneSurrogate, 2)), "\xef\xbf\xbdx");
}

// A file name's byte that is not UTF-8 comes back from the library as a lone U+DC80 to U+DCFF:
// on the way to UTF-8 it is that byte again; any other lone low surrogate is U+FFFD.
TEST(Utf8, ByteEscapesBecomeTheirBytes) {
  const WCHAR escapes[] = {static_cast<WCHAR>(0xDCFF), 'a', static_cast<WCHAR>(0xDC80), static_cast<WCHAR>(0xDC7F)};
  EXPECT_EQ(k7q::WideToUtf8(k7q::WideView(escapes, 4)), "\xff" "a\x80\xef\xbf\xbd");
}

}  // namespace
