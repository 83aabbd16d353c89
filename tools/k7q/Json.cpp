#include "Json.h"

namespace k7q::tool {
namespace {

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string Escape(unsigned unit) {
  switch (unit) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      return {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF], kHex[unit & 0xF]};
    }
  }
}

}  // namespace

std::string JsonString(k7q::WideView text) {
  std::string json = "\"";
  std::size_t plain = 0;  // where the run of text that needs no escape began
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned unit = static_cast<char16_t>(text[i]);
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
      ++i;
      continue;
    }
    if (unit >= 0x20 && unit != '"' && unit != '\\' && !IsHighSurrogate(unit) && !IsLowSurrogate(unit)) continue;
    json += k7q::WideToUtf8(text.substr(plain, i - plain)) + Escape(unit);
    plain = i + 1;
  }
  return json + k7q::WideToUtf8(text.substr(plain)) + "\"";
}

JsonObject& JsonObject::Key(std::string_view key) {
  if (text_.size() > 1) text_ += ",";
  text_.append("\"").append(key).append("\":");
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, const CString& value) {
  Key(key).text_ += JsonString(value.View());
  return *this;
}

JsonObject& JsonObject::Texts(std::string_view key, const std::vector<CString>& values) {
  Key(key).text_ += "[";
  for (std::size_t i = 0; i < values.size(); ++i) text_ += (i > 0 ? "," : "") + JsonString(values[i].View());
  text_ += "]";
  return *this;
}

JsonObject& JsonObject::Number(std::string_view key, long long value) {
  Key(key).text_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Boolean(std::string_view key, bool value) {
  Key(key).text_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Object(std::string_view key, const JsonObject& value) {
  Key(key).text_ += value.Finished();
  return *this;
}

}  // namespace k7q::tool
