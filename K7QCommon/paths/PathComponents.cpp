#include "K7QCommon/paths/PathComponents.h"

namespace k7q {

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
  const std::size_t lastSeparator = rest.find_last_of(K7Q_TEXT("\\/"));
  if (lastSeparator != WideView::npos) {
    parts.directory = rest.substr(0, lastSeparator + 1);
    rest.remove_prefix(lastSeparator + 1);
  }
  const std::size_t lastPeriod = rest.rfind(WCHAR('.'));
  parts.name = rest.substr(0, lastPeriod == WideView::npos ? rest.size() : lastPeriod);
  if (lastPeriod != WideView::npos) parts.extension = rest.substr(lastPeriod);
  return parts;
}

}  // namespace k7q
