// SPDX-License-Identifier: MIT
#include "paths/DirectoryForm.h"

#include <vector>

namespace k7q::paths {
namespace {

constexpr WCHAR kSeparator = '\\';

struct Root {
  std::size_t length = 0;  // of the text that ".." never climbs above
  bool relative = true;    // "" and "c:": a ".." beyond the start stays
};

std::size_t SkipName(WideView text, std::size_t at) {
  while (at < text.size() && text[at] != kSeparator) ++at;
  return at;
}

// The roots that the full-path rule tells apart, read from text whose separators are all '\'.
Root FindRoot(WideView text) {
  const auto separatorAt = [&](std::size_t at) { return at < text.size() && text[at] == kSeparator; };
  if (separatorAt(0) && separatorAt(1)) {
    // "\\?\" and "\\.\" stand alone; otherwise the server, then the share after its separators.
    if (text.size() >= 3 && (text[2] == '?' || text[2] == '.') && separatorAt(3)) return {4, false};
    std::size_t at = SkipName(text, 2);
    while (separatorAt(at)) ++at;
    return {SkipName(text, at), false};
  }
  if (separatorAt(0)) return {1, false};
  if (text.size() >= 2 && text[1] == ':') return separatorAt(2) ? Root{3, false} : Root{2, true};
  return {};
}

}  // namespace

void NormalizeDirectory(CString& directory, bool lowerCase) {
  if (lowerCase) directory.MakeLower();
  directory.Replace(WCHAR('/'), kSeparator);
  const WideView text = directory.View();
  const Root root = FindRoot(text);
  if (root.length == text.size() && (root.relative || text.back() == kSeparator)) return;  // "", "c:", "c:\", "\"

  std::size_t climbs = 0;  // ".." kept at the start of a relative path
  std::vector<WideView> names;
  for (std::size_t at = root.length; at < text.size();) {
    const std::size_t end = SkipName(text, at);
    const WideView name = text.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == K7Q_TEXT(".")) continue;
    if (name != K7Q_TEXT("..")) {
      names.push_back(name);
    } else if (!names.empty()) {
      names.pop_back();
    } else if (root.relative) {
      ++climbs;
    }
  }

  WideString normal(text.substr(0, root.length));
  if (root.relative) {
    // ".\" after the climbs keeps "..\" from being a prefix of "..\..\".
    for (; climbs > 0; --climbs) normal += K7Q_TEXT("..\\");
    normal += K7Q_TEXT(".\\");
  } else if (normal.back() != kSeparator) {
    normal += kSeparator;  // "\\server\share"
  }
  for (const WideView name : names) (normal += name) += kSeparator;
  directory = CString(WideView(normal));
}

bool BeginsWith(const CString& text, const CString& prefix) { return text.View().starts_with(prefix.View()); }

}  // namespace k7q::paths
