// SPDX-License-Identifier: MIT
// What reads found, kept so that the next read of the same needs no transaction: key paths for the
// connection's life (keys are never deleted, so a path once found names the same key), values
// until the next commit of any process. Both are kept by the names as the caller spelled them, so
// that a read found here folds no name; a store's calls are serialised, so one place serves all.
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
  };

  // One read of a value: the state of the commits when it began.
  struct ValueRead {
    CommitWatch::Header before{};
    bool steady = false;
  };

  // Starts on a connection made anew; values are kept only where commits can be watched.
  void Watch(sqlite3* db, const volatile unsigned char* ownIndex);
  void Forget();
  // Forgets what was read, and goes on watching for commits.
  void ForgetReads();

  // The key of the path `spelled` below `parent`, as found before.
  bool FindKey(KeyId parent, WideView spelled, KeyId* id);
  void KeepKey(KeyId parent, WideView spelled, KeyId id);

  // The value named `spelled` as read since the last commit anywhere, or null; `read` notes when.
  const Value* FindValue(KeyId key, WideView spelled, ValueRead* read);
  // Keeps what the store gave the read of the value FindValue was last asked for, when no commit
  // came between: only then is it the state `read` began in.
  void KeepValue(const ValueRead& read, bool found, DWORD type, const unsigned char* data, std::size_t size);

 private:
  // Sets place_ to the name `spelled` below `parent`.
  void Place(KeyId parent, WideView spelled);

  std::u16string place_;
  std::unordered_map<std::u16string, KeyId> keys_;
  CommitWatch commits_;
  CommitWatch::Header valuesSeenAt_{};
  std::unordered_map<std::u16string, Value> values_;
};

}  // namespace k7q::platform::registry
