// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include "support/WideText.h"

namespace {

// Each case pairs a GUID with its exact expected text; the parameterised test converts the GUID
// over a non-empty string and compares the result as UTF-8, case included.
struct GuidCase {
  GUID guid;
  const char* text;
};

// The eight trailing bytes split two and six: 0, 1 give "0001", the rest "0203040506FF". 171
// prints as "00ab", yet 255 as "FF".
const GuidCase kCases[] = {
    // Every group zero-padded; the third one alone in lower case.
    {{1, 2, 171, {0, 1, 2, 3, 4, 5, 6, 255}}, "00000001-0002-00ab-0001-0203040506FF"},
    {{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, "00000000-0000-0000-0000-000000000000"},
    {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
     "FFFFFFFF-FFFF-ffff-FFFF-FFFFFFFFFFFF"},
    {{0x6B29FC40, 0xCA47, 0xABCD, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}},
     "6B29FC40-CA47-abcd-B31D-00DD010662DA"},
};

class GuidToString : public testing::TestWithParam<GuidCase> {};

// The string starts filled, so a conversion that appended would fail.
TEST_P(GuidToString, ReplacesTheTextWithTheCanonicalForm) {
  CString text(K7Q_TEXT("stale text longer than any GUID text"));
  K7QGuidToString(GetParam().guid, text);
  EXPECT_EQ(Narrow(text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, GuidToString, testing::ValuesIn(kCases));

}  // namespace
