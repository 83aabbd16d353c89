// SPDX-License-Identifier: MIT
// Where a k7q reg action reads or writes: the value name and the two or three levels that follow
// its other arguments on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "Text.h"
#include "platform/VendorKey.h"

namespace k7q::tool {

// The key the levels name below HKEY_LOCAL_MACHINE, as the settings functions build it.
inline CString SettingsKey(const std::vector<CString>& levels) {
  CString path(platform::kVendorKeyPath);
  for (const CString& level : levels) {
    path += K7Q_TEXT('\\');
    path += level;
  }
  return path;
}

// "A\B\C": levels as messages show them.
inline std::string LevelsText(const std::vector<CString>& levels) {
  std::string text;
  for (std::size_t i = 0; i < levels.size(); ++i) text += (i > 0 ? "\\" : "") + ToText(levels[i]);
  return text;
}

struct RegAddress {
  CString name;
  std::vector<CString> levels;  // two or three

  const WCHAR* Level(std::size_t index) const { return index < levels.size() ? levels[index].GetString() : nullptr; }

  // "'Name' at levels A\B\C", for messages.
  std::string Where() const { return "'" + ToText(name) + "' at levels " + LevelsText(levels); }
};

// NAME, then `dataCount` operands of the action's own (the value to store), then the levels.
// Nothing, after reporting wrong usage, when the count does not fit.
inline std::optional<RegAddress> ReadAddress(const Invocation& call, std::size_t dataCount) {
  const Arguments& operands = call.operands;
  const std::size_t levelsAt = 1 + dataCount;
  if (operands.size() != levelsAt + 2 && operands.size() != levelsAt + 3) {
    UsageError(call, "expects NAME " + std::string(dataCount != 0 ? "DATA " : "") + "LEVEL1 LEVEL2 [LEVEL3], " +
                         Got(operands.size()));
    return std::nullopt;
  }
  RegAddress address{ToCString(operands[0]), {}};
  for (std::size_t i = levelsAt; i < operands.size(); ++i) address.levels.push_back(ToCString(operands[i]));
  return address;
}

}  // namespace k7q::tool
