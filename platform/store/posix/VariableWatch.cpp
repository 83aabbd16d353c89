// SPDX-License-Identifier: MIT
#include "store/VariableWatch.h"

#include <unistd.h>

#include <cstring>

namespace k7q::platform::registry {

const char* VariableWatch::ValueOf(const char* entry) const {
  const bool named = std::strncmp(entry, name_.data(), name_.size()) == 0 && entry[name_.size()] == '=';
  return named ? entry + name_.size() + 1 : nullptr;
}

const char* VariableWatch::Value(bool lookAgain) {
  char** const environment = environ;
  if (lookAgain || !scanned_ || environment != environment_) return Scan();
  if (environment == nullptr) return nullptr;  // cleared, and still so
  if (found_) {
    // Read from the entry itself, so that a buffer given to putenv and changed in place is seen.
    if (environment[index_] == entry_)
      if (const char* value = ValueOf(entry_)) return value;
    return Scan();
  }
  const bool unchanged = environment[index_] == nullptr && (index_ == 0 || environment[index_ - 1] == entry_);
  return unchanged ? nullptr : Scan();
}

const char* VariableWatch::Scan() {
  environment_ = environ;
  scanned_ = true;
  found_ = false;
  index_ = 0;
  entry_ = nullptr;
  if (environment_ == nullptr) return nullptr;
  for (; environment_[index_] != nullptr; ++index_) {
    entry_ = environment_[index_];
    if (const char* value = ValueOf(entry_)) {
      found_ = true;
      return value;
    }
  }
  return nullptr;
}

}  // namespace k7q::platform::registry
