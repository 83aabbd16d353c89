// SPDX-License-Identifier: MIT
// Where the settings of the product family live below HKEY_LOCAL_MACHINE.
#pragma once

#include <K7QFramework/CString.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "platform/VendorKey.h"

namespace k7q::settings {

// Calls `append` with each part of "SOFTWARE\Zelmora\level1\level2", then "\level3" when level 3
// is given (even empty), in order; the vendor's key and the separator after it come as one part. A
// null first or second level adds nothing between its separators, which the registry reads as one
// separator.
template <typename Append>
void ForEachSettingsKeyPathPart(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3, Append&& append) {
  static constexpr WideView kSeparator = K7Q_TEXT("\\");
  static constexpr auto kVendorAndSeparator = [] {
    std::array<WCHAR, std::size(platform::kVendorKeyPath)> text{};  // the key's units and one more
    std::copy(std::begin(platform::kVendorKeyPath), std::end(platform::kVendorKeyPath) - 1, text.begin());
    text.back() = kSeparator.front();
    return text;
  }();
  const auto level = [](const WCHAR* text) { return text != nullptr ? WideView(text) : WideView(); };
  append(WideView(kVendorAndSeparator.data(), kVendorAndSeparator.size()));
  append(level(level1));
  append(kSeparator);
  append(level(level2));
  if (level3 != nullptr) {
    append(kSeparator);
    append(level(level3));
  }
}

CString BuildSettingsKeyPath(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3);

// The same path, built where the object stands when it is of ordinary length: a read, which may
// come a million times a second, allocates nothing for it.
class SettingsKeyPathText {
 public:
  SettingsKeyPathText(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3) {
    ForEachSettingsKeyPathPart(level1, level2, level3, [this](WideView part) { Append(part); });
  }
  SettingsKeyPathText(const SettingsKeyPathText&) = delete;
  SettingsKeyPathText& operator=(const SettingsKeyPathText&) = delete;

  WideView View() const { return longer_.empty() ? WideView(inPlace_, used_) : WideView(longer_); }

 private:
  static constexpr std::size_t kInPlaceUnits = 128;

  void Append(WideView part) {
    if (longer_.empty() && used_ + part.size() <= kInPlaceUnits) {
      part.copy(inPlace_ + used_, part.size());
      used_ += part.size();
      return;
    }
    if (longer_.empty()) longer_.assign(inPlace_, used_);
    longer_.append(part);
  }

  WCHAR inPlace_[kInPlaceUnits];  // the path, until it outgrows the place
  std::size_t used_ = 0;
  std::basic_string<WCHAR> longer_;  // the whole path, once it outgrows the place
};

}  // namespace k7q::settings
