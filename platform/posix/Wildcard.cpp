// SPDX-License-Identifier: MIT
#include "platform/Wildcard.h"

#include "platform/DirectoryListing.h"

namespace k7q::platform {

bool HasWildcards(WideView pattern) { return pattern.find_first_of(K7Q_TEXT("*?")) != WideView::npos; }

bool WildcardMatches(WideView pattern, WideView name) {
  if (MatchesEveryName(pattern)) return true;
  // A closing ".*" also matches the end of a name without a period ("media*.*" finds "media").
  if (pattern.ends_with(K7Q_TEXT(".*")) && WildcardMatches(pattern.substr(0, pattern.size() - 2), name)) return true;
  // Greedy matching that falls back to the last '*': linear for one '*', never exponential.
  std::size_t p = 0, n = 0;
  std::size_t starAt = WideView::npos, resumeAt = 0;
  while (n < name.size()) {
    // A '*' is always a wildcard, also where the name holds a '*' of its own.
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starAt != WideView::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace k7q::platform
