// SPDX-License-Identifier: MIT
// A host's file names to text and back, on the platform's own spelling: bytes on Linux, where a
// byte that is not UTF-8 stands as U+DC80 to U+DCFF; UTF-16 on Windows, kept as it is.
#include <gtest/gtest.h>

#include <K7QFramework/FileName.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "support/WideText.h"

namespace {

// "d", U+00FF, the escape of byte 0xFE, U+1F3B5 and "x": every kind of unit a name's text holds.
const WCHAR kText[] = {'d', 0xFF, static_cast<WCHAR>(0xDCFE), static_cast<WCHAR>(0xD83C), static_cast<WCHAR>(0xDFB5),
                       'x', 0};

// On the character of the platform's names, so that each target compiles its own branch only.
template <class Char>
void ExpectThePlatformsSpelling() {
  using Name = std::basic_string<Char>;
  const CString text(kText);
  const Name name = k7q::TextToFileName(text);
  EXPECT_EQ(k7q::FileNameToText(name), text);
  if constexpr (std::is_same_v<Char, char>) {
    EXPECT_EQ(name, Name("d\xc3\xbf\xfe\xf0\x9f\x8e\xb5x"));
    // A lone lead byte, a cut sequence, an overlong form: each byte is escaped by itself.
    const struct {
      const char* bytes;
      std::u16string text;
    } cases[] = {{"a\xff", u"a\xdcff"}, {"\xc3", u"\xdcc3"}, {"\xc0\xaf", u"\xdcc0\xdcaf"}, {"\xe4\xb8", u"\xdce4\xdcb8"}};
    for (const auto& c : cases) {
      const CString escaped = k7q::FileNameToText(std::basic_string_view<Char>(c.bytes));
      EXPECT_EQ(std::u16string(escaped.View().begin(), escaped.View().end()), c.text) << c.bytes;
      EXPECT_EQ(k7q::TextToFileName(escaped), Name(c.bytes));
    }
    k7q::WideString appended(u"x/");
    k7q::AppendFileNameToWide(std::basic_string_view<Char>("\xff"), appended);
    EXPECT_EQ(appended, u"x/\xdcff");
  } else {
    EXPECT_EQ(name, Name(text.View().begin(), text.View().end()));
    // A UTF-16 name may hold any unit, lone surrogates included, and keeps them.
    const Name lone{static_cast<Char>(0xD800), 'a', static_cast<Char>(0xDC00)};
    EXPECT_EQ(k7q::TextToFileName(k7q::FileNameToText(lone)), lone);
  }
}

TEST(FileName, TextAndThePlatformsSpellingGoBothWays) { ExpectThePlatformsSpelling<k7q::FileNameChar>(); }

}  // namespace
