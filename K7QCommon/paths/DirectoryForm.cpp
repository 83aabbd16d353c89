#include "paths/DirectoryForm.h"

namespace k7q::paths {

void NormalizeDirectory(CString& directory, bool lowerCase) {
  if (lowerCase) directory.MakeLower();
  directory.Replace(WCHAR('/'), WCHAR('\\'));
  const int lastSeparator = directory.ReverseFind(WCHAR('\\'));
  if (lastSeparator >= 0 && lastSeparator < directory.GetLength() - 1) directory += WCHAR('\\');
}

bool BeginsWith(const CString& text, const CString& prefix) { return text.View().starts_with(prefix.View()); }

}  // namespace k7q::paths
