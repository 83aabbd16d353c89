// SPDX-License-Identifier: MIT
#include "settings/SettingsKeyPath.h"

#include "platform/VendorKey.h"

namespace k7q::settings {

CString BuildSettingsKeyPath(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3) {
  // A null first or second level adds nothing between its separators, which the registry
  // reads as one separator.
  CString path(platform::kVendorKeyPath);
  path += K7Q_TEXT('\\');
  path += level1;
  path += K7Q_TEXT('\\');
  path += level2;
  if (level3 != nullptr) {
    path += K7Q_TEXT('\\');
    path += level3;
  }
  return path;
}

}  // namespace k7q::settings
