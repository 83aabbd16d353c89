// k7q cpu: every processor fact the library gives, one per line.
#include "Command.h"
#include "Text.h"

namespace k7q::tool {
namespace {

CString Presence(int answer) { return CString(answer != 0 ? "yes" : "no"); }

// MMX and Hyper-Threading answer with their feature bit itself, which is shown as it is.
CString PresenceWithBit(int answer) {
  if (answer == 0) return Presence(answer);
  CString text;
  text.Format(K7Q_TEXT("yes (0x%08X)"), answer);
  return text;
}

int Cpu(const Arguments& arguments) {
  if (!arguments.empty()) return UsageError("cpu", "expects no arguments, " + Got(arguments.size()));
  PrintField("count:", NumberText(K7QGetCPUCount()));
  PrintField("vendor:", K7QCPUGetVID());
  PrintField("brand:", K7QCPUGetBrand());
  PrintField("mmx:", PresenceWithBit(K7QCPUIsMMX()));
  PrintField("sse:", Presence(K7QCPUIsSSE()));
  PrintField("sse2:", Presence(K7QCPUIsSSE2()));
  PrintField("3dnow:", Presence(K7QCPUIs3DNow()));
  PrintField("ht:", PresenceWithBit(K7QCPUIsHT()));
  return kSuccess;
}

const CommandRegistration registered{
    {"cpu", "show the processor count, vendor, brand and the MMX, SSE, SSE2, 3DNow! and HT features", "", Cpu}};

}  // namespace
}  // namespace k7q::tool
