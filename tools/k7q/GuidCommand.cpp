// SPDX-License-Identifier: MIT
// k7q guid [DATA1 DATA2 DATA3 B0 ... B7]: the text form of a GUID given as its fields, or of a
// new random one.
#include <cstdint>
#include <iterator>
#include <random>

#include "Command.h"
#include "Json.h"
#include "Number.h"
#include "Text.h"

namespace k7q::tool {
namespace {

// The eleven fields in their order, with the names the usage line gives them.
struct GuidField {
  const char* name;
  std::uint32_t largest;
  const char* kind;  // "a 16-bit" number
};
constexpr GuidField kFields[] = {
    {"DATA1", 0xFFFFFFFF, "a 32-bit"}, {"DATA2", 0xFFFF, "a 16-bit"}, {"DATA3", 0xFFFF, "a 16-bit"},
    {"B0", 0xFF, "an 8-bit"},          {"B1", 0xFF, "an 8-bit"},      {"B2", 0xFF, "an 8-bit"},
    {"B3", 0xFF, "an 8-bit"},          {"B4", 0xFF, "an 8-bit"},      {"B5", 0xFF, "an 8-bit"},
    {"B6", 0xFF, "an 8-bit"},          {"B7", 0xFF, "an 8-bit"}};
constexpr std::size_t kFieldCount = std::size(kFields);

GUID GuidFromFields(const std::uint32_t (&values)[kFieldCount]) {
  GUID guid{};
  guid.Data1 = values[0];
  guid.Data2 = static_cast<std::uint16_t>(values[1]);
  guid.Data3 = static_cast<std::uint16_t>(values[2]);
  for (std::size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<unsigned char>(values[3 + i]);
  return guid;
}

// A random GUID, marked as one (version 4, standard variant).
GUID RandomGuid() {
  std::random_device random;
  const auto next = [&random] { return static_cast<std::uint32_t>(random()); };
  GUID guid{};
  guid.Data1 = next();
  guid.Data2 = static_cast<std::uint16_t>(next());
  guid.Data3 = static_cast<std::uint16_t>((next() & 0x0FFF) | 0x4000);
  for (unsigned char& byte : guid.Data4) byte = static_cast<unsigned char>(next());
  guid.Data4[0] = static_cast<unsigned char>((guid.Data4[0] & 0x3F) | 0x80);
  return guid;
}

}  // namespace

int Guid(const Invocation& call) {
  const Arguments& operands = call.operands;
  if (!operands.empty() && operands.size() != kFieldCount) {
    return UsageError(call, "expects no fields or all eleven, " + Got(operands.size()));
  }
  GUID guid = RandomGuid();
  if (!operands.empty()) {
    std::uint32_t values[kFieldCount];
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const auto value = ParseNumber(operands[i], kFields[i].largest);
      if (!value) {
        return UsageError(call, std::string(kFields[i].name) + " '" + operands[i] + "' is not " + kFields[i].kind +
                                    " number");
      }
      values[i] = *value;
    }
    guid = GuidFromFields(values);
  }
  CString text;
  K7QGuidToString(guid, text);
  StandardOutput().Line(call.Has(kJsonOption) ? JsonObject().Text("guid", text).Finished() : ToText(text));
  return kSuccess;
}

}  // namespace k7q::tool
