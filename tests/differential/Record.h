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
  Record& Word(const char* word);
  // Prints the line and ends the record.
  void Write();

 private:
  std::string line_;
};

}  // namespace k7q::differential
