// SPDX-License-Identifier: MIT
#include "differential/Record.h"

#include <cstdio>

namespace k7q::differential {

Record::Record(std::uint64_t index, const char* probe) {
  line_ = std::to_string(index);
  line_ += ' ';
  line_ += probe;
}

Record& Record::Text(WideView text) {
  line_ += '\t';
  for (const WCHAR unit : text) {
    const auto code = static_cast<unsigned>(static_cast<char16_t>(unit));
    if (code >= 0x20 && code < 0x7F && code != '%') {
      line_ += static_cast<char>(code);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "%%%04X", code);
      line_ += escaped;
    }
  }
  return *this;
}

Record& Record::Number(long long value) {
  line_ += '\t';
  line_ += std::to_string(value);
  return *this;
}

Record& Record::CaseDependent(long long asGiven, long long lowered) {
  line_ += "\tcase:" + std::to_string(asGiven) + "|" + std::to_string(lowered);
  return *this;
}

void Record::Write() {
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), stdout);
}

}  // namespace k7q::differential
