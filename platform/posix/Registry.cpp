// SPDX-License-Identifier: MIT
// The registry service on Linux: the registry functions' contracts, as Wine shows them, over the
// process's connections to the store file.
#include "platform/Registry.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "store/NameFolding.h"
#include "store/RegistryStore.h"

namespace k7q::platform {
namespace {

using registry::FileCheck;
using registry::KeyId;
using registry::RegistryStore;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxKeyNameLength = 256;
constexpr std::size_t kMaxValueNameLength = 16383;
// Rights that change a key or its values: granted only on a store this process may write.
constexpr DWORD kWritingRights =
    kKeySetValue | kKeyCreateSubKey | kKeyCreateLink | kObjectDelete | kObjectWriteDac | kObjectWriteOwner;

struct OpenKey {
  KeyId id;
  DWORD access;
  std::uint64_t fileSerial;  // the store file it was opened on
};

// A small number of this thread's own, so that threads spread over the shards and stores below.
std::size_t ThreadSlot() {
  static std::atomic<std::size_t> threads{0};
  // The slot plus one, 0 until drawn: constant-initialised, so that no guard runs on every call,
  // and of the initial-exec model, so that the shared library reaches it without a call.
  [[gnu::tls_model("initial-exec")]] static thread_local std::size_t drawn = 0;
  if (drawn == 0) drawn = threads.fetch_add(1, std::memory_order_relaxed) + 1;
  return drawn - 1;
}

// The open keys, in shards, so that threads opening and closing keys at once seldom meet.
class OpenKeys {
 public:
  RegistryKey Add(const OpenKey& key) {
    const std::uintptr_t shard = ThreadSlot() % kShards;
    Shard& home = shards_[shard];
    const std::lock_guard guard(home.lock);
    const std::uintptr_t handle = home.next++ * kShards + shard;
    if (home.spare.empty()) {
      home.open.emplace(handle, key);
    } else {
      home.spare.key() = handle;
      home.spare.mapped() = key;
      home.open.insert(std::move(home.spare));
    }
    return static_cast<RegistryKey>(handle);
  }
  bool Find(RegistryKey key, OpenKey* found) {
    Shard& shard = ShardOf(key);
    const std::lock_guard guard(shard.lock);
    const auto entry = shard.open.find(static_cast<std::uintptr_t>(key));
    if (entry == shard.open.end()) return false;
    *found = entry->second;
    return true;
  }
  bool Remove(RegistryKey key) {
    Shard& shard = ShardOf(key);
    const std::lock_guard guard(shard.lock);
    auto closed = shard.open.extract(static_cast<std::uintptr_t>(key));
    if (closed.empty()) return false;
    if (shard.spare.empty()) shard.spare = std::move(closed);
    return true;
  }
  void LockAll() {
    for (Shard& shard : shards_) shard.lock.lock();
  }
  void UnlockAll() {
    for (Shard& shard : shards_) shard.lock.unlock();
  }

 private:
  static constexpr std::uintptr_t kShards = 64;
  // A cache line each, so that threads on different shards do not share one.
  struct alignas(64) Shard {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, OpenKey> open;
    // The entry of the key closed last, for the next open: most calls open and close one key.
    std::unordered_map<std::uintptr_t, OpenKey>::node_type spare;
    std::uintptr_t next = 1;
  };
  Shard& ShardOf(RegistryKey key) { return shards_[static_cast<std::uintptr_t>(key) % kShards]; }
  Shard shards_[kShards];
};

struct alignas(64) ReaderStore {
  // Held by every call on the store but a read its owner answers from the cache, which calls
  // nothing of SQLite's: fork() waits for the holders.
  std::mutex lock;
  registry::RegistryStore store{registry::StoreRole::kReader};
  bool owned = false;  // by one thread, until it ends
  pthread_t owner{};
};

// The reader store a thread reads on, drawn at its first read.
struct ThreadReader {
  ReaderStore* store = nullptr;
  bool owned = false;  // the thread's alone: a read answered from the cache takes no lock
};

// Reads go to a reader store of their thread's, as many stores as the machine runs threads at
// once, so that reads neither wait for a write nor for each other: each thread owns one while
// there are stores left, and gives it back when it ends; threads beyond share the others. Writes
// take the one writer store in turn.
struct Registry {
  Registry() : owned(std::max(4u, std::thread::hardware_concurrency())), shared(owned.size()) {
    for (auto& reader : owned) reader = std::make_unique<ReaderStore>();
    for (auto& reader : shared) reader = std::make_unique<ReaderStore>();
  }
  ThreadReader Draw() {
    const std::lock_guard guard(drawLock);
    for (auto& reader : owned) {
      if (reader->owned) continue;
      reader->owned = true;
      reader->owner = pthread_self();
      return {reader.get(), true};
    }
    return Shared();
  }
  ThreadReader Shared() { return {shared[ThreadSlot() % shared.size()].get(), false}; }
  void GiveBack(ReaderStore* reader) {
    const std::lock_guard guard(drawLock);
    reader->owned = false;
  }
  // fork() waits until no call is inside a store, so that the child finds the library's state
  // whole and every lock of it free (SQLite's own among them), but for a write waiting for its
  // turn: the child has no such thread, and starts with the writers' lock free.
  // In the order the calls take them.
  void BeforeFork() {
    writer.Inside().lock();
    drawLock.lock();
    for (auto& reader : owned) reader->lock.lock();
    for (auto& reader : shared) reader->lock.lock();
    open.LockAll();
  }
  void AfterFork(bool child) {
    open.UnlockAll();
    for (auto& reader : shared) reader->lock.unlock();
    for (auto& reader : owned) {
      // A store of a thread the child does not have may be in the middle of a read from its cache:
      // the child leaves it as it is, and has a new one in its place.
      if (child && reader->owned && !pthread_equal(reader->owner, pthread_self())) {
        (void)reader.release();
        reader = std::make_unique<ReaderStore>();
      } else {
        reader->lock.unlock();
      }
    }
    drawLock.unlock();
    writer.Inside().unlock();
    if (child) new (&writeLock) std::timed_mutex;
  }
  OpenKeys open;
  std::mutex drawLock;
  std::vector<std::unique_ptr<ReaderStore>> owned;   // each by one thread at a time
  std::vector<std::unique_ptr<ReaderStore>> shared;  // by the threads that found none to own
  std::timed_mutex writeLock;
  registry::RegistryStore writer{registry::StoreRole::kWriter};
};

// Never destroyed: a thread may still call while the process exits.
Registry& TheRegistry() {
  static Registry* registry = [] {
    pthread_atfork([] { TheRegistry().BeforeFork(); }, [] { TheRegistry().AfterFork(false); },
                   [] { TheRegistry().AfterFork(true); });
    return new Registry;
  }();
  return *registry;
}

[[gnu::tls_model("initial-exec")]] thread_local ThreadReader threadReader;

// Gives the thread's store back as the thread ends; a read after that, from another destructor,
// shares a store.
struct GiveBackAtExit {
  ~GiveBackAtExit() {
    Registry& registry = TheRegistry();
    if (threadReader.owned) registry.GiveBack(threadReader.store);
    threadReader = registry.Shared();
  }
};

// This thread's reader store, drawn at its first read.
const ThreadReader& ThreadsReader(Registry& registry) {
  if (threadReader.store == nullptr) {
    threadReader = registry.Draw();
    // Its destructor runs as the thread ends: made only here, so that no read pays for it.
    static thread_local GiveBackAtExit giveBack;
    (void)giveBack;
  }
  return threadReader;
}

// Runs `call` on this thread's reader store.
template <typename Call>
LONG Reading(Call&& call) {
  Registry& registry = TheRegistry();
  ReaderStore& reader = *ThreadsReader(registry).store;
  const std::lock_guard guard(reader.lock);
  return call(registry.open, reader.store, Clock::time_point{});
}

// Runs `call` on the writer store; the whole write, the wait for the store included, ends by one
// deadline.
template <typename Call>
LONG Writing(Call&& call) {
  Registry& registry = TheRegistry();
  const auto deadline = Clock::now() + registry::StoreConnection::kBusyWait;
  const std::unique_lock guard(registry.writeLock, deadline);
  if (!guard.owns_lock()) return kRegistryIoFailed;  // as a write that SQLite's wait gave up on
  const std::lock_guard inside(registry.writer.Inside());
  return call(registry.open, registry.writer, deadline);
}

// A key path as the registry takes it: no backslash in front, no name longer than the registry's limit.
LONG CheckKeyPath(WideView path) {
  if (!path.empty() && path.front() == u'\\') return kRegistryBadPathname;
  const bool fits =
      registry::ForEachKeyName(path, [](WideView name) { return name.size() <= kMaxKeyNameLength; });
  return fits ? kRegistrySuccess : kRegistryInvalidParameter;
}

LONG Resolve(OpenKeys& open, const RegistryStore& store, RegistryKey key, OpenKey* found) {
  if (key == kLocalMachine) {
    *found = {registry::kRootKey, kKeyReadWrite, store.FileSerial()};
    return kRegistrySuccess;
  }
  if (!open.Find(key, found) || found->fileSerial != store.FileSerial()) return kRegistryInvalidHandle;
  return kRegistrySuccess;
}

// Finds the key of `path` below `parent` on `store`, or with `create` makes it, for a caller that
// asks for `access`.
LONG FindOrCreateKey(OpenKeys& keys, RegistryStore& store, RegistryKey parent, WideView path, DWORD access, bool create,
                     Clock::time_point deadline, KeyId* id) {
  const FileCheck check = create ? FileCheck::kNow : FileCheck::kUnlessRecent;
  if (const LONG status = store.Connect(create, check); status != kRegistrySuccess) return status;
  OpenKey base{};
  if (const LONG status = Resolve(keys, store, parent, &base); status != kRegistrySuccess) return status;
  if ((access & kWritingRights) != 0 && !store.Writable()) return kRegistryAccessDenied;
  if (create && (base.access & kKeyCreateSubKey) == 0) return kRegistryAccessDenied;
  return create ? store.CreatePath(base.id, path, id, deadline) : store.FindPath(base.id, path, id);
}

// A key path or value name as the caller gave it, where null is the empty one.
WideView ViewOf(const WCHAR* text) { return text != nullptr ? WideView(text) : WideView(); }

// RegQueryValueExW's part once its key is found.
LONG QueryValueOf(RegistryStore& store, KeyId key, const registry::ReadCache::ValueAddress& address, DWORD* type,
                  unsigned char* data, DWORD* size) {
  if (address.name.size() > kMaxValueNameLength) return kRegistryFileNotFound;
  return store.QueryValue(key, address, type, data, size);
}

// RegistryGetValue below the root, as the settings read. A value read before by the same path and
// name is found in one lookup: the read that kept it checked both; a path found before is not
// checked again either. Most reads are of values read before.
LONG GetValueBelowRoot(RegistryStore& store, WideView path, WideView name, DWORD* type, unsigned char* data,
                       DWORD* size) {
  const registry::ReadCache::ValueAddress address{registry::kRootKey, path, name};
  const LONG connected = store.Connect(false, FileCheck::kUnlessRecent);
  if (connected == kRegistrySuccess) {
    if (const registry::ReadCache::Value* known = store.FindKnownValue(address))
      return data != nullptr && size == nullptr ? kRegistryInvalidParameter : known->Deliver(type, data, size);
  }
  KeyId id = 0;
  if (connected != kRegistrySuccess || !store.FindKnownPath(registry::kRootKey, path, &id)) {
    if (const LONG status = CheckKeyPath(path); status != kRegistrySuccess) return status;
    if (connected != kRegistrySuccess) return connected;
    // The root is open to every right a read asks for.
    if (const LONG status = store.FindPath(registry::kRootKey, path, &id); status != kRegistrySuccess) return status;
  }
  if (data != nullptr && size == nullptr) return kRegistryInvalidParameter;
  return QueryValueOf(store, id, address, type, data, size);
}

LONG OpenOrCreate(RegistryKey parent, const WCHAR* subKey, DWORD access, bool create, RegistryKey* result) {
  if (result == nullptr) return kRegistryInvalidParameter;
  const WideView path = ViewOf(subKey);
  if (const LONG status = CheckKeyPath(path); status != kRegistrySuccess) return status;

  const auto open = [&](OpenKeys& keys, RegistryStore& store, Clock::time_point deadline) {
    KeyId id = 0;
    const LONG status = FindOrCreateKey(keys, store, parent, path, access, create, deadline, &id);
    if (status == kRegistrySuccess) *result = keys.Add({id, access, store.FileSerial()});
    return status;
  };
  return create ? Writing(open) : Reading(open);
}

// The key a value or enumeration call works on, checked for the right it needs.
LONG KeyForValue(OpenKeys& open, RegistryStore& store, RegistryKey key, DWORD right, OpenKey* found) {
  // A store that cannot be reached has no keys open on it. A read trusts the open's look at the
  // store file; a write looks again, since no write may go to a file that is gone.
  const FileCheck check = right == kKeySetValue ? FileCheck::kNow
                          : key == kLocalMachine ? FileCheck::kUnlessRecent
                                                 : FileCheck::kNone;
  if (store.Connect(false, check) != kRegistrySuccess)
    return key == kLocalMachine ? kRegistryFileNotFound : kRegistryInvalidHandle;
  if (const LONG status = Resolve(open, store, key, found); status != kRegistrySuccess) return status;
  return (found->access & right) == right ? kRegistrySuccess : kRegistryAccessDenied;
}

// Runs `call` with the store and the id of the open `key`, once the key is found to carry
// `right`: a write of the key's values on the writer store, anything else on the thread's reader.
template <typename Call>
LONG OnKey(RegistryKey key, DWORD right, Call&& call) {
  const auto onKey = [&](OpenKeys& keys, RegistryStore& store, Clock::time_point deadline) {
    OpenKey open{};
    if (const LONG status = KeyForValue(keys, store, key, right, &open); status != kRegistrySuccess) return status;
    return call(store, open.id, deadline);
  };
  return right == kKeySetValue ? Writing(onKey) : Reading(onKey);
}

}  // namespace

LONG RegistryOpenKey(RegistryKey parent, const WCHAR* subKey, DWORD access, RegistryKey* result) {
  return OpenOrCreate(parent, subKey, access, false, result);
}

LONG RegistryCreateKey(RegistryKey parent, const WCHAR* subKey, DWORD options, DWORD access, RegistryKey* result) {
  // Every key of this store outlives the process: there are no volatile keys to offer.
  if (options != 0) return kRegistryInvalidParameter;
  return OpenOrCreate(parent, subKey, access, true, result);
}

LONG RegistryQueryValue(RegistryKey key, const WCHAR* valueName, DWORD* type, unsigned char* data, DWORD* size) {
  if (data != nullptr && size == nullptr) return kRegistryInvalidParameter;
  return OnKey(key, kKeyQueryValue, [&](RegistryStore& store, KeyId id, Clock::time_point) {
    return QueryValueOf(store, id, {id, {}, ViewOf(valueName)}, type, data, size);
  });
}

LONG RegistryGetValue(RegistryKey parent, WideView path, const WCHAR* valueName, DWORD* type, unsigned char* data,
                      DWORD* size) {
  if (parent == kLocalMachine) {
    // Most reads: a value read before, on a store of the thread's own, with no lock.
    const ThreadReader& reader = ThreadsReader(TheRegistry());
    if (reader.owned && (data == nullptr || size != nullptr))
      if (const registry::ReadCache::Value* known =
              reader.store->store.FindKnownValueAsConnected({registry::kRootKey, path, ViewOf(valueName)}))
        return known->Deliver(type, data, size);
  }
  // The open and the query on one store: no handle is made, and nothing can come between them.
  return Reading([&](OpenKeys& keys, RegistryStore& store, Clock::time_point) {
    if (parent == kLocalMachine) return GetValueBelowRoot(store, path, ViewOf(valueName), type, data, size);
    KeyId id = 0;
    if (const LONG status = CheckKeyPath(path); status != kRegistrySuccess) return status;
    const LONG status = FindOrCreateKey(keys, store, parent, path, kKeyRead, false, Clock::time_point{}, &id);
    if (status != kRegistrySuccess) return status;
    if (data != nullptr && size == nullptr) return kRegistryInvalidParameter;
    return QueryValueOf(store, id, {id, {}, ViewOf(valueName)}, type, data, size);
  });
}

LONG RegistrySetValue(RegistryKey key, const WCHAR* valueName, DWORD type, const unsigned char* data, DWORD size) {
  return OnKey(key, kKeySetValue, [&](RegistryStore& store, KeyId id, Clock::time_point deadline) {
    const WideView name = ViewOf(valueName);
    if (name.size() > kMaxValueNameLength) return kRegistryInvalidParameter;
    if (data == nullptr && size != 0) return kRegistryNoAccess;
    return store.SetValue(id, registry::NameOf(name), type, data, size, deadline);
  });
}

LONG RegistryDeleteValue(RegistryKey key, const WCHAR* valueName) {
  return OnKey(key, kKeySetValue, [&](RegistryStore& store, KeyId id, Clock::time_point deadline) {
    const WideView name = ViewOf(valueName);
    if (name.size() > kMaxValueNameLength) return kRegistryFileNotFound;
    return store.DeleteValue(id, registry::NameOf(name), deadline);
  });
}

LONG RegistryEnumKey(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength) {
  if (name == nullptr || nameLength == nullptr) return kRegistryInvalidParameter;
  return OnKey(key, kKeyEnumerateSubKeys, [&](RegistryStore& store, KeyId id, Clock::time_point) {
    return store.EnumKey(id, index, name, nameLength);
  });
}

LONG RegistryEnumValue(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type, unsigned char* data,
                       DWORD* size) {
  if (name == nullptr || nameLength == nullptr || (data != nullptr && size == nullptr)) return kRegistryInvalidParameter;
  return OnKey(key, kKeyQueryValue, [&](RegistryStore& store, KeyId id, Clock::time_point) {
    return store.EnumValue(id, index, name, nameLength, type, data, size);
  });
}

LONG RegistryCloseKey(RegistryKey key) {
  if (key == kLocalMachine) return kRegistrySuccess;
  return TheRegistry().open.Remove(key) ? kRegistrySuccess : kRegistryInvalidHandle;
}

}  // namespace k7q::platform
