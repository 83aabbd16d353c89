// SPDX-License-Identifier: MIT
#include "store/ReadCache.h"

#include <cstdint>

namespace k7q::platform::registry {
namespace {

// Spellings are the callers' own: a bound keeps a caller that spells them ever anew from filling memory.
constexpr std::size_t kMostKnownKeys = 4096;
constexpr std::size_t kMostKnownValues = 4096;

}  // namespace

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

void ReadCache::Place(KeyId parent, WideView spelled) {
  place_.clear();
  for (int shift = 0; shift < 64; shift += 16)
    place_.push_back(static_cast<char16_t>(static_cast<std::uint64_t>(parent) >> shift));
  place_.append(spelled.begin(), spelled.end());
}

bool ReadCache::FindKey(KeyId parent, WideView spelled, KeyId* id) {
  Place(parent, spelled);
  const auto known = keys_.find(place_);
  if (known == keys_.end()) return false;
  *id = known->second;
  return true;
}

void ReadCache::KeepKey(KeyId parent, WideView spelled, KeyId id) {
  if (keys_.size() >= kMostKnownKeys) keys_.clear();
  Place(parent, spelled);
  keys_.emplace(place_, id);
}

const ReadCache::Value* ReadCache::FindValue(KeyId key, WideView spelled, ValueRead* read) {
  Place(key, spelled);
  if (!commits_.Watching()) commits_.WatchAgain();
  read->steady = commits_.Read(read->before);
  if (read->steady && read->before == valuesSeenAt_) {
    if (const auto value = values_.find(place_); value != values_.end()) return &value->second;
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
  Value& value = values_[place_];
  value = {found, type, {}};
  if (size > 0) value.data.assign(data, data + size);
}

}  // namespace k7q::platform::registry
