// The depth-first search behind K7QFindAllFile's single-directory form.
#pragma once

#include <K7QFramework/CString.h>

#include <vector>

namespace k7q::paths {

// Appends to `files` the full path of every archive-attributed entry whose extension is
// exactly `extension`, below the directory that `pattern` ("c:\media\*.*") searches;
// subdirectories in the order the enumerator gives them, each whole before the next entry.
// A directory already on the current descent path (reached again through a link) is not
// entered again. The descent keeps its levels on the heap, so any depth fits.
void CollectFiles(const CString& pattern, const CString& extension, std::vector<CString>& files);

// The search pattern for `directory`: its normalised form (case kept) followed by "*.*".
CString SearchPattern(const CString& directory);

}  // namespace k7q::paths
