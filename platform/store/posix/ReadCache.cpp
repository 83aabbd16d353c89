// SPDX-License-Identifier: MIT
#include "store/ReadCache.h"

#include <cstdint>

namespace k7q::platform::registry {
namespace {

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

std::u16string ReadCache::PlaceOf(KeyId parent, const std::vector<Name>& path) {
  std::u16string place;
  for (int shift = 0; shift < 64; shift += 16)
    place.push_back(static_cast<char16_t>(static_cast<std::uint64_t>(parent) >> shift));
  for (const Name& name : path) {
    place.push_back(u'\\');
    place.append(name.folded.begin(), name.folded.end());
  }
  return place;
}

bool ReadCache::FindKey(KeyId parent, const std::vector<Name>& path, KeyId* id) const {
  const auto known = keys_.find(PlaceOf(parent, path));
  if (known == keys_.end()) return false;
  *id = known->second;
  return true;
}

void ReadCache::KeepKey(KeyId parent, const std::vector<Name>& path, KeyId id) { keys_.emplace(PlaceOf(parent, path), id); }

const ReadCache::Value* ReadCache::FindValue(KeyId key, const Name& name, ValueRead* read) {
  read->place = PlaceOf(key, {});
  read->place.append(name.folded.begin(), name.folded.end());
  if (!commits_.Watching()) commits_.WatchAgain();
  // A store changes its age only by a commit, but a name whose folds differ may be one name with
  // another in a store of one age and two in the other: such names are not kept.
  read->steady = name.FoldsAgree() && commits_.Read(read->before);
  if (read->steady && read->before == valuesSeenAt_) {
    if (const auto value = values_.find(read->place); value != values_.end()) return &value->second;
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
  Value& value = values_[read.place];
  value = {found, type, {}};
  if (size > 0) value.data.assign(data, data + size);
}

}  // namespace k7q::platform::registry
