// SPDX-License-Identifier: MIT
// What reads found, kept so that the next read of the same needs no transaction: key paths for the
// connection's life (keys are never deleted, so a path once found names the same key), values
// until the next commit of any process. Both are kept by the names as the caller spelled them, so
// that a read found here folds no name; a value read by a key path is kept by that path, so that
// the next such read finds it in one lookup. A store's calls are serialised, so one place serves all.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/CommitWatch.h"
#include "store/StoreKeys.h"

struct sqlite3;

namespace k7q::platform::registry {

class ReadCache {
 public:
  struct Value {
    bool found;
    DWORD type;
    std::vector<unsigned char> data;

    // Hands the value over as RegistryQueryValue does; a value found missing answers so.
    LONG Deliver(DWORD* typeOut, unsigned char* dataOut, DWORD* sizeOut) const;
  };

  // Where a value is read: the value `name` of the key at `path` below `key`, or of `key` itself
  // where there is no path, all as the caller spelled them.
  struct ValueAddress {
    KeyId key;
    WideView path;
    WideView name;
  };

  // One read of a value: the state of the commits when it began.
  struct ValueRead {
    CommitWatch::Header before{};
    bool steady = false;
  };

  // Starts on a connection made anew; values are kept only where commits can be watched.
  void Watch(sqlite3* db, const volatile unsigned char* ownIndex);
  void Forget();
  // Whether commits are watched already, so that FindValue calls nothing of SQLite's.
  bool Watching() const { return commits_.Watching(); }
  // Forgets what was read, and goes on watching for commits.
  void ForgetReads();

  // The key of the path `spelled` below `parent`, as found before.
  bool FindKey(KeyId parent, WideView spelled, KeyId* id);
  void KeepKey(KeyId parent, WideView spelled, KeyId id);

  // The value at `address` as read since the last commit anywhere, or null; `read` notes when.
  const Value* FindValue(const ValueAddress& address, ValueRead* read);
  // Keeps what the store gave the read of the value FindValue was last asked for, when no commit
  // came between: only then is it the state `read` began in.
  void KeepValue(const ValueRead& read, bool found, DWORD type, const unsigned char* data, std::size_t size);

 private:
  // A key path, or a value by its address, as the caller spelled it (a key path has no value
  // name). Looked up by a view of the caller's text, so that a read found here copies nothing and
  // hashes each name once.
  struct Spelled {
    KeyId key;
    std::u16string path;
    std::u16string name;
  };
  struct SpelledView {
    KeyId key;
    WideView path;
    WideView name;
  };
  struct SpelledHash {
    using is_transparent = void;
    std::size_t operator()(const SpelledView& name) const;
    std::size_t operator()(const Spelled& name) const { return (*this)(SpelledView{name.key, name.path, name.name}); }
  };
  struct SpelledEqual {
    using is_transparent = void;
    static bool Same(const SpelledView& a, const SpelledView& b);
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return Same({a.key, a.path, a.name}, {b.key, b.path, b.name});
    }
  };
  template <typename Found>
  using ByName = std::unordered_map<Spelled, Found, SpelledHash, SpelledEqual>;

  ByName<KeyId> keys_;
  CommitWatch commits_;
  CommitWatch::Header valuesSeenAt_{};
  ByName<Value> values_;
  // The value FindValue was last asked for, which KeepValue keeps: the caller's own text, which
  // lasts for the read.
  ValueAddress asked_{};
};

}  // namespace k7q::platform::registry
