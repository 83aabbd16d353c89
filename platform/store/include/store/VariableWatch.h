// SPDX-License-Identifier: MIT
// One environment variable's value at every call, without scanning the environment on every call:
// where the variable's entry was found, and what the environment looked like then, is kept, and
// the environment is scanned again only when that changed.
#pragma once

#include <cstddef>
#include <string_view>

namespace k7q::platform::registry {

class VariableWatch {
 public:
  // `name` outlives the watch.
  explicit VariableWatch(std::string_view name) : name_(name) {}

  // The variable's value as the environment holds it now, or null where it is not set. What was
  // found before is trusted while the environment is the same array and the entry found (or, the
  // variable missing, the end of the array) is where it was: setenv, putenv, unsetenv and clearenv
  // all change one of those. `lookAgain` scans the environment whatever was found, for an
  // environment rebuilt by hand in place.
  const char* Value(bool lookAgain);

 private:
  const char* Scan();
  const char* ValueOf(const char* entry) const;

  std::string_view name_;
  char** environment_ = nullptr;  // the array scanned
  bool scanned_ = false;
  bool found_ = false;
  // Found: the entry's index and the entry. Missing: the count of entries and the last of them.
  std::size_t index_ = 0;
  const char* entry_ = nullptr;
};

}  // namespace k7q::platform::registry
