// SPDX-License-Identifier: MIT
#include "store/ReadCache.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/Registry.h"
#include "store/ValueDelivery.h"

namespace k7q::platform::registry {
namespace {

// Spellings are the callers' own: a bound keeps a caller that spells them ever anew from filling memory.
constexpr std::size_t kMostKnownKeys = 4096;
constexpr std::size_t kMostKnownValues = 4096;

// Bytes compared at once: comparing UTF-16 text goes unit by unit. An empty view may have no data.
bool SameText(WideView a, WideView b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

}  // namespace

LONG ReadCache::Value::Deliver(DWORD* typeOut, unsigned char* dataOut, DWORD* sizeOut) const {
  if (!found) return kRegistryFileNotFound;
  return DeliverValue(type, data.data(), data.size(), typeOut, dataOut, sizeOut);
}

std::size_t ReadCache::SpelledHash::operator()(const SpelledView& name) const {
  // Each seeded by the one before, so that one name below many keys or paths spreads over the
  // table. XXH3 hashes the short texts of key paths and names in a fraction of the standard hash's
  // time, inlined.
  const auto hash = [](WideView text, XXH64_hash_t seed) {
    return XXH3_64bits_withSeed(text.data(), text.size() * sizeof(char16_t), seed);
  };
  return static_cast<std::size_t>(hash(name.name, hash(name.path, static_cast<XXH64_hash_t>(name.key))));
}

bool ReadCache::SpelledEqual::Same(const SpelledView& a, const SpelledView& b) {
  return a.key == b.key && SameText(a.path, b.path) && SameText(a.name, b.name);
}

void ReadCache::Watch(sqlite3* db, const volatile unsigned char* ownIndex) { commits_.Watch(db, ownIndex); }

void ReadCache::Forget() {
  ForgetReads();
  commits_.Stop();
}

void ReadCache::ForgetReads() {
  keys_.clear();
  values_.clear();
  valuesSeenAt_ = {};
}

bool ReadCache::FindKey(KeyId parent, WideView spelled, KeyId* id) {
  const auto known = keys_.find(SpelledView{parent, spelled, {}});
  if (known == keys_.end()) return false;
  *id = known->second;
  return true;
}

void ReadCache::KeepKey(KeyId parent, WideView spelled, KeyId id) {
  if (keys_.size() >= kMostKnownKeys) keys_.clear();
  keys_.emplace(Spelled{parent, std::u16string(spelled), {}}, id);
}

const ReadCache::Value* ReadCache::FindValue(const ValueAddress& address, ValueRead* read) {
  asked_ = address;
  if (!commits_.Watching()) commits_.WatchAgain();
  read->steady = commits_.Read(read->before);
  if (read->steady && read->before == valuesSeenAt_) {
    const auto value = values_.find(SpelledView{address.key, address.path, address.name});
    if (value != values_.end()) return &value->second;
  } else if (read->steady) {
    // Any commit makes every value read before it stale.
    values_.clear();
    valuesSeenAt_ = read->before;
  }
  return nullptr;
}

void ReadCache::KeepValue(const ValueRead& read, bool found, DWORD type, const unsigned char* data, std::size_t size) {
  CommitWatch::Header after{};
  if (!read.steady || !commits_.Read(after) || after != read.before) return;
  if (values_.size() >= kMostKnownValues) values_.clear();
  Value& value =
      values_.try_emplace(Spelled{asked_.key, std::u16string(asked_.path), std::u16string(asked_.name)}).first->second;
  value = {found, type, {}};
  if (size > 0) value.data.assign(data, data + size);
}

}  // namespace k7q::platform::registry
