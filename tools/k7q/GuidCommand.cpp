// k7q guid [DATA1 DATA2 DATA3 B0 ... B7]: the text form of a GUID given as its fields, or of a
// new random one.
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "tools/k7q/Command.h"
#include "tools/k7q/Text.h"

namespace k7q::tool {
namespace {

// A field in decimal, or in hexadecimal after "0x"; nothing when it is not a number up to `largest`.
std::optional<std::uint32_t> Field(std::string_view text, std::uint32_t largest) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > largest) return std::nullopt;
  return value;
}

std::optional<GUID> GuidFromFields(const Arguments& fields) {
  GUID guid{};
  const auto data1 = Field(fields[0], 0xFFFFFFFF);
  const auto data2 = Field(fields[1], 0xFFFF);
  const auto data3 = Field(fields[2], 0xFFFF);
  if (!data1 || !data2 || !data3) return std::nullopt;
  guid.Data1 = *data1;
  guid.Data2 = static_cast<std::uint16_t>(*data2);
  guid.Data3 = static_cast<std::uint16_t>(*data3);
  for (std::size_t i = 0; i < 8; ++i) {
    const auto byte = Field(fields[3 + i], 0xFF);
    if (!byte) return std::nullopt;
    guid.Data4[i] = static_cast<unsigned char>(*byte);
  }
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

int Guid(const Arguments& arguments) {
  if (!arguments.empty() && arguments.size() != 11) {
    std::fprintf(stderr, "k7q guid: expects no fields or all eleven\n");
    return kUsage;
  }
  const std::optional<GUID> guid = arguments.empty() ? RandomGuid() : GuidFromFields(arguments);
  if (!guid) {
    std::fprintf(stderr, "k7q guid: DATA1 is a 32-bit, DATA2 and DATA3 16-bit, B0 to B7 8-bit numbers\n");
    return kUsage;
  }
  CString text;
  K7QGuidToString(*guid, text);
  std::printf("%s\n", ToUtf8(text).c_str());
  return kSuccess;
}

const CommandRegistration registered{{"guid", "show the text form of a GUID given as its fields, or of a new random one",
                                      "[DATA1 DATA2 DATA3 B0 B1 B2 B3 B4 B5 B6 B7]  (decimal, or hexadecimal after 0x)",
                                      Guid}};

}  // namespace
}  // namespace k7q::tool
