// SPDX-License-Identifier: MIT
// The search behind K7QFindAllFile, both forms.
#pragma once

#include <K7QFramework/CString.h>

#include <vector>

#include "paths/collection/FileSink.h"

namespace k7q::paths {

// Hands `sink` the full path of every archive-attributed entry whose extension is exactly
// `extension`, below the directories that `patterns` ("c:\media\*.*") search, one after the
// other: subdirectories in the order the enumerator gives them, each whole before the next
// entry. Within the call a directory is entered at most once, by the first route in that order,
// however links lead back to it. The order and the paths are the same on any number of threads.
void CollectFiles(const std::vector<CString>& patterns, const CString& extension, FileSink& sink);

// The search pattern for `directory`: its normalised form (case kept) followed by "*.*".
CString SearchPattern(const CString& directory);

// The search patterns of the list form: each entry normalised (case folded where names ignore
// it), those inside another entry left out, in list order.
std::vector<CString> ListSearchPatterns(const std::vector<CString>& directories);

}  // namespace k7q::paths
