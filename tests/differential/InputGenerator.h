// SPDX-License-Identifier: MIT
// One deterministic source of inputs for both targets: the same seed gives the same inputs on
// Linux and under Wine (no standard distributions, whose results the standard leaves open).
#pragma once

#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k7q::differential {

class InputGenerator {
 public:
  // Each input has a generator of its own, so that any one of them can be made again by itself.
  InputGenerator(std::uint64_t seed, std::uint64_t index);

  std::uint64_t Next();
  std::size_t Below(std::size_t bound);  // 0 <= n < bound
  bool Chance(unsigned percent);

  // A path of any shape: drive, UNC or device prefix, components of any length (past the
  // splitting limits too), both separators, periods, non-ASCII, surrogates, the odd terminator.
  WideString Path();
  // A directory list around `directory`: its ancestors, descendants, look-alikes and strangers,
  // in either separator, with or without the trailing one, some with letter case changed.
  std::vector<WideString> DirectoriesAround(const WideString& directory);
  // Any 16-byte record, often with the all-zero and all-one fields.
  GUID Guid();
  // A text of any length, terminated, which may hold further terminators before its end.
  WideString TextBuffer();
  WideString Component(std::size_t length);
  WideString Separator();
  WCHAR Character();

 private:
  std::uint64_t state_;
};

}  // namespace k7q::differential
