// SPDX-License-Identifier: MIT
// One output line per input: "INDEX PROBE FIELD..." with tab-separated fields, written the same
// way on both targets.
#pragma once

#include <K7QFramework/Utf8.h>

#include <cstdint>
#include <string>

namespace k7q::differential {

class Record {
 public:
  Record(std::uint64_t index, const char* probe);
  Record& Text(WideView text);  // printable ASCII as it is, every other unit as %XXXX
  Record& Number(long long value);
  // "case:ASGIVEN|LOWERED": an answer that may rightly depend on whether file names ignore case,
  // with the answer for the input lower-cased beside it (see scripts/differential).
  Record& CaseDependent(long long asGiven, long long lowered);
  // Prints the line and ends the record.
  void Write();

 private:
  std::string line_;
};

}  // namespace k7q::differential
