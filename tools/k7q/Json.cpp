// SPDX-License-Identifier: MIT
#include "Json.h"

#include "TextEscape.h"

namespace k7q::tool {
namespace {

// Answers an empty string for a unit that needs no escape. Of the control characters, five have
// short forms; the rest below 0x20 take the Unicode form, so 0x1F is escaped and 0x20 is not.
std::string JsonEscape(unsigned unit) {
  switch (unit) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return unit < 0x20 ? UnicodeEscape(unit) : std::string();
  }
}

}  // namespace

std::string JsonString(k7q::WideView text) { return "\"" + EscapeText(text, JsonEscape) + "\""; }

JsonObject& JsonObject::Key(std::string_view key) {
  // The text starts as "{", so a size of 1 means no member yet and the first key gets no comma.
  if (text_.size() > 1) text_ += ",";
  // The key goes in unescaped, so it must hold no quote, backslash or control character.
  text_.append("\"").append(key).append("\":");
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, const CString& value) {
  Key(key).text_ += JsonString(value.View());
  return *this;
}

JsonObject& JsonObject::Texts(std::string_view key, const std::vector<CString>& values) {
  Key(key).text_ += "[";
  // The comma comes before every element but the first; an empty list gives "[]".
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
  // Finished returns a closed copy, so the nested object itself stays open and unchanged.
  Key(key).text_ += value.Finished();
  return *this;
}

JsonObject& JsonObject::Objects(std::string_view key, const std::vector<JsonObject>& values) {
  Key(key).text_ += "[";
  // Each element is already a whole object, so two of them give "[{...},{...}]" with no further
  // quoting.
  for (std::size_t i = 0; i < values.size(); ++i) text_ += (i > 0 ? "," : "") + values[i].Finished();
  text_ += "]";
  return *this;
}

}  // namespace k7q::tool
