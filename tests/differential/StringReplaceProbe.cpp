// SPDX-License-Identifier: MIT
// K7QStringReplace: a terminated buffer, often with the replaced character in it, and sometimes
// the terminator as the one replaced or the replacement. The record holds the whole buffer after
// the call, past any terminator, so that a write beyond the text shows.
#include <K7QCommon.h>

#include "differential/Probe.h"
#include "differential/Record.h"

namespace k7q::differential {
namespace {

void StringReplace(std::uint64_t index, InputGenerator& random) {
  WideString buffer = random.TextBuffer();
  const WCHAR from = random.Chance(10) ? WCHAR(0)
                     : !buffer.empty() && random.Chance(60) ? buffer[random.Below(buffer.size())]
                                                            : random.Character();
  const WCHAR to = random.Chance(10) ? from : random.Chance(10) ? WCHAR(0) : random.Character();
  Record record(index, "replace");
  record.Text(buffer).Text(WideView(&from, 1)).Text(WideView(&to, 1));
  buffer.push_back(0);  // the terminator the function looks for, and one guard unit past it
  buffer.push_back(K7Q_TEXT("#")[0]);
  const int replaced = K7QStringReplace(buffer.data(), from, to);
  record.Number(replaced).Text(buffer).Write();
}

const ProbeRegistration registered{{"replace", StringReplace}};

}  // namespace
}  // namespace k7q::differential
