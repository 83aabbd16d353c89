// SPDX-License-Identifier: MIT
#include "RegValueText.h"

#include <cstring>
#include <optional>

#include "TextEscape.h"
#include "platform/Registry.h"

namespace k7q::tool {
namespace {

namespace reg = k7q::platform;

// Turns a listed registry value into a tab-separated line or a JSON object. Both forms start from
// Decode, which finds a text, a number or neither; for neither they give the type as a number and
// the bytes in hexadecimal. LineEscape serves the line form through EscapeText, where an empty
// result means that the unit stands as itself.
std::string LineEscape(unsigned unit) {
  switch (unit) {
    case '\\': return "\\\\";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case 0x2028:
    case 0x2029: return UnicodeEscape(unit);
    default: {
      if (unit >= 0x20 && (unit < 0x7F || unit > 0x9F)) return {};
      static constexpr char kHex[] = "0123456789abcdef";
      // Two digits are enough because only units up to 0x9F get here: 0x1B becomes \x1b. A unit
      // above 0xFF would index past the end of kHex.
      return {'\\', 'x', kHex[unit >> 4], kHex[unit & 0xF]};
    }
  }
}

// A value's data as its type reads it: the text without its terminator, or the number. Nothing
// for another type, or for data that does not fit its type, which is then shown by its bytes.
struct Decoded {
  std::optional<CString> text;
  std::optional<DWORD> number;
  // Set together with text or number and null when both are empty, so it may be read only after
  // one of them is found.
  const char* typeName = nullptr;
};

Decoded Decode(const ListedValue& value) {
  Decoded decoded;
  const std::vector<unsigned char>& data = value.data;
  if (value.type == reg::kRegistryText || value.type == reg::kRegistryExpandableText) {
    const std::size_t units = data.size() / sizeof(WCHAR);
    WideString text(units, 0);
    if (units > 0) std::memcpy(text.data(), data.data(), units * sizeof(WCHAR));
    // An odd byte, no data or a missing terminator leaves the value undecoded. With two-byte
    // units, 00 00 is the empty text, but no bytes at all is not a text.
    if (data.size() % sizeof(WCHAR) != 0 || text.empty() || text.back() != 0) return decoded;
    text.pop_back();
    decoded.text = CString(WideView(text));
    decoded.typeName = value.type == reg::kRegistryText ? "REG_SZ" : "REG_EXPAND_SZ";
  } else if (value.type == reg::kRegistryNumber && data.size() == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);  // little-endian, as the registry keeps it
    decoded.number = number;
    decoded.typeName = "REG_DWORD";
  }
  return decoded;
}

std::string Hex(const std::vector<unsigned char>& data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : data) hex += {kHex[byte >> 4], kHex[byte & 0xF]};
  return hex;
}

}  // namespace

std::string LineText(const CString& text) { return EscapeText(text.View(), LineEscape); }

std::string ValueLine(const CString& keyPath, const ListedValue& value) {
  const Decoded decoded = Decode(value);
  // LineText escapes tabs, so the separators written here are the only ones and a line splits into
  // exactly four fields.
  std::string line = LineText(keyPath) + "\t" + LineText(value.name) + "\t";
  if (decoded.text) return line + decoded.typeName + "\t" + LineText(*decoded.text);
  if (decoded.number) return line + decoded.typeName + "\t" + std::to_string(*decoded.number);
  return line + std::to_string(value.type) + "\t" + Hex(value.data);
}

JsonObject ValueJson(const ListedValue& value) {
  const Decoded decoded = Decode(value);
  JsonObject json;
  json.Text("name", value.name);
  if (decoded.text) return json.Text("type", CString(decoded.typeName)).Text("data", *decoded.text);
  if (decoded.number) return json.Text("type", CString(decoded.typeName)).Number("data", *decoded.number);
  // A type given as a number tells the reader that data is hexadecimal; decoded values carry their
  // type as a string.
  return json.Number("type", value.type).Text("data", CString(Hex(value.data).c_str()));
}

}  // namespace k7q::tool
