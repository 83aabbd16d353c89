// SPDX-License-Identifier: MIT
// One JSON object on one line, for the commands' --json output. Keys are the tool's own ASCII
// names; text values are escaped here.
#pragma once

#include <K7QCommon.h>

#include <string>
#include <string_view>
#include <vector>

namespace k7q::tool {

class JsonObject {
 public:
  JsonObject& Text(std::string_view key, const CString& value);
  JsonObject& Texts(std::string_view key, const std::vector<CString>& values);
  JsonObject& Number(std::string_view key, long long value);
  JsonObject& Boolean(std::string_view key, bool value);
  JsonObject& Object(std::string_view key, const JsonObject& value);
  JsonObject& Objects(std::string_view key, const std::vector<JsonObject>& values);

  // The object's text, without a line end.
  std::string Finished() const { return text_ + "}"; }

 private:
  JsonObject& Key(std::string_view key);

  std::string text_ = "{";
};

// `text` as a JSON string, quotes included. A surrogate without its partner (a file name that
// was not UTF-8) is written as its escape, so nothing is lost or made invalid.
std::string JsonString(k7q::WideView text);

}  // namespace k7q::tool
