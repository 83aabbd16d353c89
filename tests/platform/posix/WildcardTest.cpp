// SPDX-License-Identifier: MIT
// The Linux enumerator's wildcard matcher where Linux names differ from Windows ones: a name may
// hold '*' and '?' itself, and a pattern's wildcard must still act as one there.
#include <gtest/gtest.h>

#include <string>

#include "platform/Wildcard.h"
#include "support/WideText.h"

namespace {

TEST(Wildcard, AStarStaysAWildcardWhereTheNameHoldsAStar) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.txt", "*a.txt", true},
      {"*x*y", "*x*zy", true},
      {"a*", "a*", true},
      {"?.txt", "*.txt", true},
      {"*.txt", "*a.txz", false},
      {"a*b", "*ab", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(k7q::platform::WildcardMatches(Wide(c.pattern).View(), Wide(c.name).View()), c.matches)
        << c.pattern << " on " << c.name;
}

}  // namespace
