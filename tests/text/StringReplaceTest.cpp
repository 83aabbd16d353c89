// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <ostream>
#include <string>

#include "support/WideText.h"

namespace {

using namespace std::string_literals;

// Buffers are written out whole, terminator and what lies behind it included, so that a case
// shows both what changed and what must stay untouched.
struct ReplaceCase {
  std::string before;
  char16_t from;
  char16_t to;
  std::string after;
  int count;
};

// Named by its text: the default printer would dump the struct's bytes, padding included.
void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << '"' << c.before << '"'; }

const ReplaceCase kCases[] = {
    {"a/b/c\0/"s, u'/', u'\\', "a\\b\\c\0/"s, 2},
    {"banana\0"s, u'a', u'a', "banana\0"s, 0},
    {"aaa\0a"s, u'a', u'b', "bbb\0a"s, 3},
    {"abc\0"s, u'x', u'y', "abc\0"s, 0},
    {"\0/"s, u'/', u'\\', "\0/"s, 0},
    {"caf\u00e9 \u00e9t\u00e9\0"s, u'\u00e9', u'e', "cafe ete\0"s, 3},
    // The terminator as `from`: nothing before it equals it, and it stays where it was.
    {"abc\0x"s, u'\0', u'x', "abc\0x"s, 0},
    // The terminator as `to`: every `from` is counted, and the text now ends at the first.
    {"a/b/c\0/"s, u'/', u'\0', "a\0b\0c\0/"s, 2},
};

class StringReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(StringReplace, ChangesOnlyTheCharactersBeforeTheTerminator) {
  const ReplaceCase& c = GetParam();
  k7q::WideString buffer = k7q::Utf8ToWide(c.before);
  EXPECT_EQ(K7QStringReplace(buffer.data(), static_cast<WCHAR>(c.from), static_cast<WCHAR>(c.to)), c.count);
  EXPECT_EQ(buffer, k7q::Utf8ToWide(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, StringReplace, testing::ValuesIn(kCases));

}  // namespace
