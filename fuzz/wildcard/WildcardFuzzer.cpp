// SPDX-License-Identifier: MIT
// The Linux enumerator's wildcard matcher on any pattern (first line) and name (second line),
// held to a dynamic-programming matcher of the same rules: '*' any run, '?' one character, and a
// closing ".*" that also matches where the name has no period left (so "*.*" matches every name).
#include <vector>

#include "support/FuzzCheck.h"
#include "platform/Wildcard.h"

using k7q::fuzz::Require;

namespace {

bool Glob(k7q::WideView pattern, k7q::WideView name) {
  // matches[j]: pattern[0, i) matches name[0, j).
  std::vector<char> matches(name.size() + 1, 0);
  matches[0] = 1;
  for (const WCHAR p : pattern) {
    std::vector<char> next(name.size() + 1, 0);
    if (p == '*') next[0] = matches[0];
    for (std::size_t j = 1; j <= name.size(); ++j) {
      if (p == '*')
        next[j] = matches[j] || next[j - 1];
      else
        next[j] = matches[j - 1] && (p == '?' || p == name[j - 1]);
    }
    matches.swap(next);
  }
  return matches[name.size()] != 0;
}

bool Reference(k7q::WideView pattern, k7q::WideView name) {
  if (Glob(pattern, name)) return true;
  return pattern.ends_with(K7Q_TEXT(".*")) && Reference(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<CString> lines = k7q::fuzz::Lines(k7q::fuzz::WideText(data, size));
  const k7q::WideView pattern = lines[0].View();
  // Names come from the directory, which holds none longer than 255 bytes.
  const k7q::WideView name = lines.size() > 1 ? lines[1].View().substr(0, 255) : k7q::WideView();
  const bool matches = k7q::platform::WildcardMatches(pattern, name);
  // The reference is slow on purpose; past this it would only cost the run its speed.
  if (pattern.size() * name.size() < 200000)
    Require(matches == Reference(pattern, name), "the matcher follows the wildcard rules");
  Require(k7q::platform::WildcardMatches(K7Q_TEXT("*"), name) && k7q::platform::WildcardMatches(K7Q_TEXT("*.*"), name),
          "* and *.* match every name");
  if (!k7q::platform::HasWildcards(name))
    Require(k7q::platform::WildcardMatches(name, name), "a name without wildcards matches itself");
  return 0;
}
