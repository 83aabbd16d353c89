// SPDX-License-Identifier: MIT
// The path splitting rule shared by K7QSplitPath and the file search.
#pragma once

#include <K7QFramework/Utf8.h>

namespace k7q::paths {

// Four views into the split path; together, in this order, they are the whole path up to its
// first terminator.
struct PathComponents {
  WideView drive;      // "c:" when the second character is a colon, else empty
  WideView directory;  // up to and including the last '\' or '/', else empty
  WideView name;       // the final component up to its last '.'
  WideView extension;  // from that '.' on, the '.' included, else empty
};

// Splits without copying and without any length limit: every component comes back whole.
PathComponents SplitPathComponents(WideView path);
PathComponents SplitPathComponents(const WCHAR* path);

}  // namespace k7q::paths
