// SPDX-License-Identifier: MIT
#include "store/ReadCache.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace k7q::platform::registry {
namespace {

// Spellings are the callers' own: a bound keeps a caller that spells them ever anew from filling memory.
constexpr std::size_t kMostKnownKeys = 4096;
constexpr std::size_t kMostKnownValues = 4096;

}  // namespace

std::size_t ReadCache::SpelledHash::operator()(const SpelledView& name) const {
  const std::size_t spelling = std::hash<WideView>{}(name.spelling);
  // Mixed with the key, so that one name below many keys spreads over the table.
  return spelling ^ (static_cast<std::size_t>(name.key) * 0x9E3779B97F4A7C15u);
}

bool ReadCache::SpelledEqual::Same(const SpelledView& a, const SpelledView& b) {
  // Bytes compared at once: comparing UTF-16 text goes unit by unit. An empty view may have no data.
  return a.key == b.key && a.spelling.size() == b.spelling.size() &&
         (a.spelling.empty() ||
          std::memcmp(a.spelling.data(), b.spelling.data(), a.spelling.size() * sizeof(char16_t)) == 0);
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
  const auto known = keys_.find(SpelledView{parent, spelled});
  if (known == keys_.end()) return false;
  *id = known->second;
  return true;
}

void ReadCache::KeepKey(KeyId parent, WideView spelled, KeyId id) {
  if (keys_.size() >= kMostKnownKeys) keys_.clear();
  keys_.emplace(Spelled{parent, std::u16string(spelled)}, id);
}

const ReadCache::Value* ReadCache::FindValue(KeyId key, WideView spelled, ValueRead* read) {
  asked_ = {key, spelled};
  if (!commits_.Watching()) commits_.WatchAgain();
  read->steady = commits_.Read(read->before);
  if (read->steady && read->before == valuesSeenAt_) {
    if (const auto value = values_.find(asked_); value != values_.end()) return &value->second;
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
  Value& value = values_.try_emplace(Spelled{asked_.key, std::u16string(asked_.spelling)}).first->second;
  value = {found, type, {}};
  if (size > 0) value.data.assign(data, data + size);
}

}  // namespace k7q::platform::registry
