// SPDX-License-Identifier: MIT
// K7QGuidToString: any GUID and its text.
#include <K7QCommon.h>

#include "differential/Probe.h"
#include "differential/Record.h"

namespace k7q::differential {
namespace {

void GuidText(std::uint64_t index, InputGenerator& random) {
  const GUID guid = random.Guid();
  CString text(K7Q_TEXT("previous"));
  K7QGuidToString(guid, text);
  Record record(index, "guid");
  record.Number(guid.Data1).Number(guid.Data2).Number(guid.Data3);
  for (const unsigned char byte : guid.Data4) record.Number(byte);
  record.Text(text.View()).Write();
}

const ProbeRegistration registered{{"guid", GuidText}};

}  // namespace
}  // namespace k7q::differential
