// The registry service on Linux: the registry functions' contracts, as Wine shows them, over the
// process's connection to the store file. One lock serialises the process's calls.
#include "platform/Registry.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "registry/NameFolding.h"
#include "registry/RegistryStore.h"

namespace k7q::platform {
namespace {

using registry::FileCheck;
using registry::KeyId;
using registry::Name;

// Both limits count UTF-16 units, not bytes. The first holds for one component of a key path, so a
// whole path may be longer.
constexpr std::size_t kMaxKeyNameLength = 256;
constexpr std::size_t kMaxValueNameLength = 16383;
// Rights that change a key or its values: granted only on a store this process may write.
constexpr DWORD kWritingRights = kKeySetValue | kKeyCreateSubKey | 0x0020 /* create link */ | 0x00010000 /* delete */ |
                                 0x00040000 /* write DAC */ | 0x00080000 /* write owner */;

// What a handle stands for. The rights are those asked for at opening, and later calls check
// against them. The generation is that of the store connection the id was found on, so after a
// reconnect the handle no longer resolves.
struct OpenKey {
  KeyId id;
  DWORD access;
  std::uint64_t generation;
};

struct Registry {
  std::mutex lock;
  registry::RegistryStore store;
  std::unordered_map<std::uintptr_t, OpenKey> open;
  // Counts up without reusing a number, so a closed handle does not come to name a key opened
  // later. Starting at 1 keeps 0 from being handed out.
  std::uintptr_t nextHandle = 1;
};

// Never destroyed: a thread may still call while the process exits.
Registry& TheRegistry() {
  // The language makes the first initialisation of a local static safe between threads, which the
  // lock inside the object could not do for itself.
  static Registry* registry = new Registry;
  return *registry;
}

// The spelling stays a view of the caller's text, so a Name must not outlive the string it was
// made from.
Name NameOf(WideView spelling) {
  const bool foldsAgree = registry::FoldsAgree(spelling);
  return {spelling, registry::FoldName(spelling), foldsAgree,
          foldsAgree ? WideString() : registry::FirstFoldName(spelling)};
}

// Splits a key path at its backslashes; empty components (a doubled or trailing separator) name nothing.
LONG SplitKeyPath(const WCHAR* subKey, std::vector<Name>& path) {
  // A null path leaves no components, so the call works on the parent key itself.
  if (subKey == nullptr) return kRegistrySuccess;
  const WideView text(subKey);
  if (!text.empty() && text.front() == u'\\') return kRegistryBadPathname;
  std::size_t start = 0;
  // For a path of A, two backslashes and B (size 4), the components are [0,1), the empty [2,2),
  // which is skipped, and [3,4). The start then becomes 5 and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find(u'\\', start);
    if (end == WideView::npos) end = text.size();
    if (end - start > kMaxKeyNameLength) return kRegistryInvalidParameter;
    if (end > start) path.push_back(NameOf(text.substr(start, end - start)));
    start = end + 1;
  }
  return kRegistrySuccess;
}

// Turns a handle into its key. Call it after Connect and under the lock: a reconnect raises the
// generation, and a handle checked before that would pass with an id from the old connection.
LONG Resolve(Registry& registry, RegistryKey key, OpenKey* found) {
  if (key == kLocalMachine) {
    *found = {registry::kRootKey, kKeyReadWrite, registry.store.Generation()};
    return kRegistrySuccess;
  }
  const auto entry = registry.open.find(static_cast<std::uintptr_t>(key));
  if (entry == registry.open.end() || entry->second.generation != registry.store.Generation())
    return kRegistryInvalidHandle;
  *found = entry->second;
  return kRegistrySuccess;
}

// Stamps the handle with the current generation, so the id must come from the connection in use
// now, with the lock still held.
RegistryKey Remember(Registry& registry, KeyId id, DWORD access) {
  const std::uintptr_t handle = registry.nextHandle++;
  registry.open.emplace(handle, OpenKey{id, access, registry.store.Generation()});
  return static_cast<RegistryKey>(handle);
}

LONG OpenOrCreate(RegistryKey parent, const WCHAR* subKey, DWORD access, bool create, RegistryKey* result) {
  if (result == nullptr) return kRegistryInvalidParameter;
  std::vector<Name> path;
  if (const LONG status = SplitKeyPath(subKey, path); status != kRegistrySuccess) return status;

  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  // Creating may write, so it looks at the store file now. Opening accepts a look made within the
  // last 20 ms.
  const FileCheck check = create ? FileCheck::kNow : FileCheck::kUnlessRecent;
  if (const LONG status = registry.store.Connect(create, check); status != kRegistrySuccess) return status;
  OpenKey base{};
  if (const LONG status = Resolve(registry, parent, &base); status != kRegistrySuccess) return status;
  // Writing rights on a read-only store are refused here, at opening, rather than at the first
  // write.
  if ((access & kWritingRights) != 0 && !registry.store.Writable()) return kRegistryAccessDenied;
  // The parent handle needs this right even when the key already exists.
  if (create && (base.access & kKeyCreateSubKey) == 0) return kRegistryAccessDenied;

  KeyId id = 0;
  // With an empty path both calls give back the parent's own id: the search loop runs zero times,
  // and CreatePath searches before it inserts.
  const LONG status =
      create ? registry.store.CreatePath(base.id, path, &id) : registry.store.FindPath(base.id, path, &id);
  if (status == kRegistrySuccess) *result = Remember(registry, id, access);
  return status;
}

// The key a value or enumeration call works on, checked for the right it needs.
LONG KeyForValue(Registry& registry, RegistryKey key, DWORD right, OpenKey* found) {
  // A store that cannot be reached has no keys open on it. A read trusts the open's look at the
  // store file; a write looks again, since no write may go to a file that is gone.
  const FileCheck check = right == kKeySetValue ? FileCheck::kNow
                          : key == kLocalMachine ? FileCheck::kUnlessRecent
                                                 : FileCheck::kNone;
  // Even without a file check, Connect reconnects after a fork or a changed store path. Resolve,
  // coming after it, then rejects handles from the old connection.
  if (registry.store.Connect(false, check) != kRegistrySuccess)
    return key == kLocalMachine ? kRegistryFileNotFound : kRegistryInvalidHandle;
  if (const LONG status = Resolve(registry, key, found); status != kRegistrySuccess) return status;
  return (found->access & right) == right ? kRegistrySuccess : kRegistryAccessDenied;
}

// A null name and an empty one mean the same value, the one whose name is empty.
WideView ValueName(const WCHAR* name) { return name ? WideView(name) : WideView(); }

}  // namespace

LONG RegistryOpenKey(RegistryKey parent, const WCHAR* subKey, DWORD access, RegistryKey* result) {
  return OpenOrCreate(parent, subKey, access, false, result);
}

LONG RegistryCreateKey(RegistryKey parent, const WCHAR* subKey, DWORD options, DWORD access, RegistryKey* result) {
  // Every key of this store outlives the process: there are no volatile keys to offer.
  if (options != 0) return kRegistryInvalidParameter;
  return OpenOrCreate(parent, subKey, access, true, result);
}

// The size goes in as the buffer's room and comes out as the value's size. With room for 4 bytes
// and 10 stored, the call gives kRegistryMoreData, sets the size to 10 and leaves the buffer
// alone. A null buffer asks for the size without the data.
LONG RegistryQueryValue(RegistryKey key, const WCHAR* valueName, DWORD* type, unsigned char* data, DWORD* size) {
  if (data != nullptr && size == nullptr) return kRegistryInvalidParameter;
  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  OpenKey open{};
  if (const LONG status = KeyForValue(registry, key, kKeyQueryValue, &open); status != kRegistrySuccess) return status;
  const WideView name = ValueName(valueName);
  // RegistrySetValue refuses names this long, so the answer is that there is no such value.
  if (name.size() > kMaxValueNameLength) return kRegistryFileNotFound;
  return registry.store.QueryValue(open.id, NameOf(name), type, data, size);
}

LONG RegistrySetValue(RegistryKey key, const WCHAR* valueName, DWORD type, const unsigned char* data, DWORD size) {
  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  OpenKey open{};
  if (const LONG status = KeyForValue(registry, key, kKeySetValue, &open); status != kRegistrySuccess) return status;
  const WideView name = ValueName(valueName);
  if (name.size() > kMaxValueNameLength) return kRegistryInvalidParameter;
  // Null data with size 0 is allowed and stores an empty value.
  if (data == nullptr && size != 0) return kRegistryNoAccess;
  return registry.store.SetValue(open.id, NameOf(name), type, data, size);
}

LONG RegistryDeleteValue(RegistryKey key, const WCHAR* valueName) {
  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  OpenKey open{};
  if (const LONG status = KeyForValue(registry, key, kKeySetValue, &open); status != kRegistrySuccess) return status;
  const WideView name = ValueName(valueName);
  if (name.size() > kMaxValueNameLength) return kRegistryFileNotFound;
  return registry.store.DeleteValue(open.id, NameOf(name));
}

LONG RegistryEnumKey(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength) {
  if (name == nullptr || nameLength == nullptr) return kRegistryInvalidParameter;
  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  OpenKey open{};
  if (const LONG status = KeyForValue(registry, key, kKeyEnumerateSubKeys, &open); status != kRegistrySuccess)
    return status;
  return registry.store.EnumKey(open.id, index, name, nameLength);
}

LONG RegistryEnumValue(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type, unsigned char* data,
                       DWORD* size) {
  if (name == nullptr || nameLength == nullptr || (data != nullptr && size == nullptr)) return kRegistryInvalidParameter;
  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  OpenKey open{};
  // Listing values takes the query right, while listing subkeys has a right of its own.
  if (const LONG status = KeyForValue(registry, key, kKeyQueryValue, &open); status != kRegistrySuccess) return status;
  return registry.store.EnumValue(open.id, index, name, nameLength, type, data, size);
}

// Closing does not connect to the store, so a handle left from an earlier connection can still be
// closed. Until then its entry stays in the table. Closing a handle twice gives
// kRegistryInvalidHandle the second time.
LONG RegistryCloseKey(RegistryKey key) {
  if (key == kLocalMachine) return kRegistrySuccess;
  Registry& registry = TheRegistry();
  const std::lock_guard guard(registry.lock);
  return registry.open.erase(static_cast<std::uintptr_t>(key)) == 1 ? kRegistrySuccess : kRegistryInvalidHandle;
}

}  // namespace k7q::platform
