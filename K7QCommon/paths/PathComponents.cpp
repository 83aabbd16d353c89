// SPDX-License-Identifier: MIT
#include "paths/PathComponents.h"

namespace k7q::paths {

PathComponents SplitPathComponents(const WCHAR* path) {
  return SplitPathComponents(path == nullptr ? WideView() : WideView(path));
}

PathComponents SplitPathComponents(WideView path) {
  PathComponents parts;
  WideView rest(path);
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  // One pass from the end finds the last period of the final component and the separator
  // before it; the file search splits every path it finds.
  std::size_t lastPeriod = WideView::npos;
  std::size_t nameStart = rest.size();
  while (nameStart > 0) {
    const WCHAR c = rest[nameStart - 1];
    if (c == '\\' || c == '/') break;
    if (c == '.' && lastPeriod == WideView::npos) lastPeriod = nameStart - 1;
    --nameStart;
  }
  parts.directory = rest.substr(0, nameStart);
  const std::size_t nameEnd = lastPeriod == WideView::npos ? rest.size() : lastPeriod;
  parts.name = rest.substr(nameStart, nameEnd - nameStart);
  if (lastPeriod != WideView::npos) parts.extension = rest.substr(lastPeriod);
  return parts;
}

}  // namespace k7q::paths
