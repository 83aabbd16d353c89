// SPDX-License-Identifier: MIT
// K7QSplitPath in its three groupings, all on the one splitting rule.
#include <K7QCommon.h>
#include "paths/PathComponents.h"

namespace {

CString Joined(k7q::WideView first, k7q::WideView second) {
  CString joined(first);
  joined += CString(second);
  return joined;
}

}  // namespace

// Each form splits a copy, so that an output may be the path itself.
void K7QSplitPath(const CString& path, CString& folder, CString& fileName) {
  const CString source(path);
  const k7q::paths::PathComponents parts = k7q::paths::SplitPathComponents(source.GetString());
  folder = Joined(parts.drive, parts.directory);
  fileName = Joined(parts.name, parts.extension);
}

void K7QSplitPath(const CString& path, CString& folder, CString& title, CString& extension) {
  const CString source(path);
  const k7q::paths::PathComponents parts = k7q::paths::SplitPathComponents(source.GetString());
  folder = Joined(parts.drive, parts.directory);
  title = CString(parts.name);
  extension = CString(parts.extension);
}

void K7QSplitPath(const CString& path, CString& drive, CString& directory, CString& title, CString& extension) {
  const CString source(path);
  const k7q::paths::PathComponents parts = k7q::paths::SplitPathComponents(source.GetString());
  drive = CString(parts.drive);
  directory = CString(parts.directory);
  title = CString(parts.name);
  extension = CString(parts.extension);
}
