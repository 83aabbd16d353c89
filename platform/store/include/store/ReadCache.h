// SPDX-License-Identifier: MIT
// What reads found, kept so that the next read of the same needs no transaction: key paths for the
// connection's life (keys are never deleted, so a path once found names the same key), values
// until the next commit of any process.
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

  // One read of a value: where it is kept, and the state of the commits when it began.
  struct ValueRead {
    std::u16string place;
    CommitWatch::Header before{};
    bool steady = false;
  };

  // Starts on a connection made anew; values are kept only where commits can be watched.
  void Watch(sqlite3* db, const volatile unsigned char* ownIndex);
  void Forget();
  // Forgets what was read, and goes on watching for commits.
  void ForgetReads();

  bool FindKey(KeyId parent, const std::vector<Name>& path, KeyId* id) const;
  void KeepKey(KeyId parent, const std::vector<Name>& path, KeyId id);

  // The value as read since the last commit anywhere, or null; `read` notes where and when.
  const Value* FindValue(KeyId key, const Name& name, ValueRead* read);
  // Keeps what the store gave the read, when no commit came between: only then is it the state
  // `read` began in.
  void KeepValue(const ValueRead& read, bool found, DWORD type, const unsigned char* data, std::size_t size);

 private:
  static std::u16string PlaceOf(KeyId parent, const std::vector<Name>& path);

  std::unordered_map<std::u16string, KeyId> keys_;
  CommitWatch commits_;
  CommitWatch::Header valuesSeenAt_{};
  std::unordered_map<std::u16string, Value> values_;
};

}  // namespace k7q::platform::registry
