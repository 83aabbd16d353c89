// SPDX-License-Identifier: MIT
// Where the settings of the product family live below HKEY_LOCAL_MACHINE.
#pragma once

#include <K7QFramework/CString.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/VendorKey.h"

namespace k7q::settings {

// Calls `append` with each part of "SOFTWARE\Zelmora\level1\level2", then "\level3" when level 3
// is given (even empty), in order: terminated texts, a null level among them. A null first or
// second level adds nothing between its separators, which the registry reads as one separator.
template <typename Append>
void ForEachSettingsKeyPathPart(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3, Append&& append) {
  static constexpr WCHAR kSeparator[] = K7Q_TEXT("\\");
  append(platform::kVendorKeyPath);
  append(kSeparator);
  append(level1);
  append(kSeparator);
  append(level2);
  if (level3 != nullptr) {
    append(kSeparator);
    append(level3);
  }
}

CString BuildSettingsKeyPath(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3);

// The same path, built where the object stands when it is of ordinary length: a read, which may
// come a million times a second, allocates nothing for it.
class SettingsKeyPathText {
 public:
  SettingsKeyPathText(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3) {
    ForEachSettingsKeyPathPart(level1, level2, level3, [this](const WCHAR* part) { Append(part); });
  }
  SettingsKeyPathText(const SettingsKeyPathText&) = delete;
  SettingsKeyPathText& operator=(const SettingsKeyPathText&) = delete;

  const WCHAR* Text() const { return longer_.empty() ? inPlace_ : longer_.c_str(); }

 private:
  static constexpr std::size_t kInPlaceUnits = 128;

  // Measures the part, then copies it whole: the vendor's part is of a length known when built.
  void Append(const WCHAR* part) {
    if (part == nullptr) return;
    const std::size_t length = std::char_traits<WCHAR>::length(part);
    if (longer_.empty() && used_ + length < kInPlaceUnits) {
      std::char_traits<WCHAR>::copy(inPlace_ + used_, part, length + 1);
      used_ += length;
      return;
    }
    if (longer_.empty()) longer_.assign(inPlace_, used_);
    longer_.append(part, length);
  }

  WCHAR inPlace_[kInPlaceUnits];  // terminated after every part, until the path outgrows it
  std::size_t used_ = 0;
  std::basic_string<WCHAR> longer_;  // the whole path, once it outgrows the place
};

}  // namespace k7q::settings
