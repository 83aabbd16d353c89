// SPDX-License-Identifier: MIT
// k7q reg list: every key and value below the vendor key, or below the given levels, as the
// registry enumerates them: a key's line, its values' lines, then its subkeys, depth first.
#include <vector>

#include "Json.h"
#include "RegAddress.h"
#include "RegValueText.h"
#include "platform/Registry.h"

namespace k7q::tool {
namespace {

namespace reg = k7q::platform;

constexpr DWORD kLongestKeyName = 256;
constexpr DWORD kLongestValueName = 16383;

// The key's values in the registry's order; the status of the enumeration's end.
LONG ReadValues(reg::RegistryKey key, std::vector<ListedValue>& values) {
  std::vector<WCHAR> name(kLongestValueName + 1);
  std::vector<unsigned char> data(256);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(name.size()), type = 0, size = static_cast<DWORD>(data.size());
    const LONG status = reg::RegistryEnumValue(key, index, name.data(), &length, &type, data.data(), &size);
    // The data outgrew the buffer (or grew since the last look): again, with room for it.
    if (status == reg::kRegistryMoreData && size > data.size()) {
      data.resize(size);
      continue;
    }
    if (status != reg::kRegistrySuccess) return status;
    values.push_back({CString(name.data(), static_cast<int>(length)), type, {data.begin(), data.begin() + size}});
    ++index;
  }
}

LONG ReadSubkeys(reg::RegistryKey key, std::vector<CString>& names) {
  WCHAR name[kLongestKeyName + 1];
  for (DWORD index = 0;; ++index) {
    DWORD length = kLongestKeyName + 1;
    const LONG status = reg::RegistryEnumKey(key, index, name, &length);
    if (status != reg::kRegistrySuccess) return status;
    names.push_back(CString(name, static_cast<int>(length)));
  }
}

}  // namespace

int RegList(const Invocation& call) {
  if (call.operands.size() > 3) return UsageError(call, "expects at most LEVEL1 LEVEL2 LEVEL3, " + Got(call.operands.size()));
  std::vector<CString> levels;
  for (const std::string& level : call.operands) levels.push_back(ToCString(level));
  const bool json = call.Has(kJsonOption);

  // Depth first without recursion: a store may hold keys deeper than a stack would go.
  std::vector<CString> pending{SettingsKey(levels)};
  std::vector<JsonObject> keys;
  bool listedAny = false, complete = true;
  while (!pending.empty()) {
    const CString path = pending.back();
    pending.pop_back();
    const reg::OpenedKey key(path, reg::kKeyRead, false);
    std::vector<ListedValue> values;
    std::vector<CString> subkeys;
    LONG status = key.Status();
    if (status == reg::kRegistrySuccess) status = ReadValues(key.Handle(), values);
    if (status == reg::kRegistryNoMoreItems) status = ReadSubkeys(key.Handle(), subkeys);
    if (status != reg::kRegistryNoMoreItems) {
      StandardError().Line(status == reg::kRegistryFileNotFound
                               ? "k7q reg list: no key " + LineText(path)
                               : "k7q reg list: cannot read the key " + LineText(path) + ": " +
                                     RegistryErrorText(status));
      // A key below the first one may have gone since its parent listed it: the rest is listed.
      if (!listedAny) return kFailure;
      complete = false;
      continue;
    }
    listedAny = true;
    if (json) {
      std::vector<JsonObject> listed;
      for (const ListedValue& value : values) listed.push_back(ValueJson(value));
      keys.push_back(JsonObject().Text("path", path).Objects("values", listed));
    } else {
      StandardOutput().Line(LineText(path));
      for (const ListedValue& value : values) StandardOutput().Line(ValueLine(path, value));
    }
    for (auto subkey = subkeys.rbegin(); subkey != subkeys.rend(); ++subkey) {
      CString child = path;
      child += K7Q_TEXT('\\');
      child += *subkey;
      pending.push_back(child);
    }
  }
  if (json) StandardOutput().Line(JsonObject().Objects("keys", keys).Finished());
  return complete ? kSuccess : kFailure;
}

}  // namespace k7q::tool
