// SPDX-License-Identifier: MIT
// The Linux registry layer with key paths, value names and data of any length and content, on a
// store of its own: every key created opens again under any spelling of its path (letter case,
// doubled or trailing separators), every value written reads back whole under any spelling of
// its name, a buffer too small gets the size and stays untouched, and nothing else is found.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "support/FuzzCheck.h"
#include "support/ScratchStore.h"
#include "platform/Registry.h"
#include "store/NameFolding.h"

using k7q::fuzz::Require;
namespace registry = k7q::platform;

namespace {

// Counted in UTF-16 units for each component, not for the whole path. The checks below expect
// exactly this limit, so it has to change together with the registry layer's.
constexpr std::size_t kLongestKeyName = 256;

// Another spelling of the same name: ASCII letters in the other case.
k7q::WideString Respelled(k7q::WideView text) {
  // Swaps ASCII letters only and leaves other units alone, so the length never changes: "Key1"
  // becomes "kEY1". A name that is too long therefore stays too long when respelled.
  k7q::WideString other(text);
  for (WCHAR& c : other) {
    if (c >= 'a' && c <= 'z') c = static_cast<WCHAR>(c - 0x20);
    else if (c >= 'A' && c <= 'Z') c = static_cast<WCHAR>(c + 0x20);
  }
  return other;
}

// A name without terminators or separators: the registry functions take terminated text.
k7q::WideString Name(FuzzedDataProvider& in, std::size_t longest) {
  k7q::WideString name = k7q::Utf8ToWide(in.ConsumeRandomLengthString(longest));
  // Replaced, because c_str() would end at a zero while the model kept the full name, and a
  // backslash would turn one component into two. The result may still be empty.
  for (WCHAR& c : name)
    if (c == 0 || c == '\\') c = 'x';
  return name;
}

// Holds a path as components rather than text, so that one key can be written in several spellings
// while the model knows it by a single folded one.
struct Key {
  std::vector<k7q::WideString> components;
  k7q::WideString Path(bool respelled, bool loose) const {
    k7q::WideString path;
    for (const k7q::WideString& component : components) {
      if (!path.empty()) path += loose ? K7Q_TEXT("\\\\") : K7Q_TEXT("\\");
      path += respelled ? Respelled(component) : component;
    }
    if (loose) path += K7Q_TEXT("\\");
    return path;
  }
  // Folds the plain spelling whatever spelling the call used, so all of them meet in one model
  // entry. Components that differ but fold alike count as the same key.
  k7q::WideString Folded() const { return k7q::platform::registry::FoldName(Path(false, false)); }
  bool TooLong() const {
    for (const k7q::WideString& component : components)
      if (component.size() > kLongestKeyName) return true;
    return false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchStore scratch(MemoryFolder());
  // Must come before the first registry call of the input: the model below starts empty, so the
  // store has to as well.
  scratch.Next();
  FuzzedDataProvider in(data, size);

  std::vector<Key> keys;
  std::set<k7q::WideString> created;                                     // folded paths
  // The folded key path and folded value name lead to the type and bytes last written.
  std::map<std::pair<k7q::WideString, k7q::WideString>, std::pair<DWORD, std::string>> values;

  while (in.remaining_bytes() > 0) {
    // About one round in six draws a new path; the rest reuse earlier ones, so that opens and
    // queries meet keys that exist.
    if (keys.empty() || in.ConsumeIntegralInRange(0, 5) == 0) {
      Key key;
      const std::size_t depth = in.ConsumeIntegralInRange<std::size_t>(1, 4);
      // The 300-byte choice can pass the 256-unit limit, while the 12-byte one stays under it.
      for (std::size_t i = 0; i < depth; ++i) key.components.push_back(Name(in, in.ConsumeBool() ? 12 : 300));
      for (k7q::WideString& component : key.components)
        if (component.empty()) component = K7Q_TEXT("k");
      keys.push_back(key);
    }
    // This reference stays valid for the round because `keys` grows only above it.
    const Key& key = keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
    const bool respelled = in.ConsumeBool(), loose = in.ConsumeBool();
    const k7q::WideString path = key.Path(respelled, loose);

    registry::RegistryKey handle{};
    if (in.ConsumeBool()) {
      const LONG status = registry::RegistryCreateKey(registry::kLocalMachine, path.c_str(), 0, registry::kKeyReadWrite, &handle);
      // A refused create adds nothing to the model, so even the parents of the long component must
      // not open later.
      if (key.TooLong()) {
        Require(status == registry::kRegistryInvalidParameter, "a key name past the limit is refused");
        continue;
      }
      Require(status == registry::kRegistrySuccess, "a key is created");
      // Creating a\b\c also creates a and a\b, so every leading part of the path is recorded.
      for (std::size_t depth = 1; depth <= key.components.size(); ++depth)
        created.insert(Key{{key.components.begin(), key.components.begin() + static_cast<std::ptrdiff_t>(depth)}}.Folded());
    } else {
      const LONG status = registry::RegistryOpenKey(registry::kLocalMachine, path.c_str(), registry::kKeyReadWrite, &handle);
      if (key.TooLong()) {
        Require(status == registry::kRegistryInvalidParameter, "a key name past the limit is refused");
        continue;
      }
      const bool exists = created.count(key.Folded()) == 1;
      Require(status == (exists ? registry::kRegistrySuccess : registry::kRegistryFileNotFound),
              "a key opens exactly when it was created, under any spelling");
      if (!exists) continue;
    }

    const k7q::WideString name = Name(in, 40);
    const auto stored = std::make_pair(key.Folded(), k7q::platform::registry::FoldName(name));
    if (in.ConsumeBool()) {
      const auto type = in.ConsumeIntegralInRange<DWORD>(0, 12);
      // Sizes above 64 KiB are reachable, and the bytes need not suit the type: the model expects
      // them back unchanged either way.
      const std::string bytes = in.ConsumeRandomLengthString(in.ConsumeBool() ? 64 : 70000);
      const LONG status = registry::RegistrySetValue(handle, name.c_str(), type,
                                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     static_cast<DWORD>(bytes.size()));
      Require(status == registry::kRegistrySuccess, "a value is written");
      values[stored] = {type, bytes};
    } else {
      const k7q::WideString asked = in.ConsumeBool() ? Respelled(name) : name;
      const auto found = values.find(stored);
      // 0xFFFF lies outside the types written above, so a query that leaves `type` unset cannot
      // pass.
      DWORD type = 0xFFFF, needed = 0;
      LONG status = registry::RegistryQueryValue(handle, asked.c_str(), &type, nullptr, &needed);
      if (found == values.end()) {
        Require(status == registry::kRegistryFileNotFound, "a value never written is not found");
      } else {
        Require(status == registry::kRegistrySuccess && type == found->second.first &&
                    needed == found->second.second.size(),
                "a value's type and size read back under any spelling of its name");
        // The eight extra bytes let the offered room exceed the value and keep the buffer
        // non-empty for a value of size zero.
        std::vector<unsigned char> buffer(needed + 8, 0xA5);
        // For a value of 10 bytes the room runs from 0 to 18: 9 must report more data, 10 must
        // succeed. An empty value is offered no room and still has to succeed.
        DWORD room = needed == 0 ? 0 : in.ConsumeIntegralInRange<DWORD>(0, needed + 8);
        // Kept because the query overwrites `room` with the value's size.
        const DWORD offered = room;
        status = registry::RegistryQueryValue(handle, asked.c_str(), &type, buffer.data(), &room);
        Require(room == needed, "the query gives the value's size");
        if (offered < needed) {
          Require(status == registry::kRegistryMoreData, "a buffer too small is reported");
          Require(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == 0xA5; }),
                  "a buffer too small stays untouched");
        } else {
          Require(status == registry::kRegistrySuccess &&
                      std::memcmp(buffer.data(), found->second.second.data(), needed) == 0,
                  "a value reads back whole");
        }
      }
    }
    // Reached only with an open handle; the refused and not-found paths above continue before it.
    Require(registry::RegistryCloseKey(handle) == registry::kRegistrySuccess, "an open key closes");
  }
  return 0;
}
