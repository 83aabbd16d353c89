// SPDX-License-Identifier: MIT
// k7q cpu: every processor fact the library gives, one per line.
#include "Command.h"
#include "Json.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// Any nonzero answer counts as yes, whatever its value.
CString Presence(int answer) { return CString(answer != 0 ? "yes" : "no"); }

// MMX and Hyper-Threading answer with their feature bit itself, which is shown as it is.
CString PresenceWithBit(int answer) {
  // Zero goes through Presence, so an absent feature reads "no" with no bit after it.
  if (answer == 0) return Presence(answer);
  CString text;
  // Pads to eight hexadecimal digits: an answer of 0x800000 reads "yes (0x00800000)".
  text.Format(K7Q_TEXT("yes (0x%08X)"), answer);
  return text;
}

}  // namespace

int Cpu(const Invocation& call) {
  if (!call.operands.empty()) return UsageError(call, "expects no arguments, " + Got(call.operands.size()));
  if (call.Has(kJsonOption)) {
    // Comparing with 0 reduces each answer to true or false, so the bit that the text form shows
    // for mmx and ht does not appear in the JSON.
    StandardOutput().Line(JsonObject()
                              .Number("count", K7QGetCPUCount())
                              .Text("vendor", K7QCPUGetVID())
                              .Text("brand", K7QCPUGetBrand())
                              .Boolean("mmx", K7QCPUIsMMX() != 0)
                              .Boolean("sse", K7QCPUIsSSE() != 0)
                              .Boolean("sse2", K7QCPUIsSSE2() != 0)
                              .Boolean("3dnow", K7QCPUIs3DNow() != 0)
                              .Boolean("ht", K7QCPUIsHT() != 0)
                              .Finished());
    return kSuccess;
  }
  PrintField("count:", NumberText(K7QGetCPUCount()));
  PrintField("vendor:", K7QCPUGetVID());
  PrintField("brand:", K7QCPUGetBrand());
  PrintField("mmx:", PresenceWithBit(K7QCPUIsMMX()));
  PrintField("sse:", Presence(K7QCPUIsSSE()));
  PrintField("sse2:", Presence(K7QCPUIsSSE2()));
  PrintField("3dnow:", Presence(K7QCPUIs3DNow()));
  PrintField("ht:", PresenceWithBit(K7QCPUIsHT()));
  // A failed write does not show in this status: Output remembers it, and FinishOutput turns it
  // into the exit code.
  return kSuccess;
}

}  // namespace k7q::tool
