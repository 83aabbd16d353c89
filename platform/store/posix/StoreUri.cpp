// SPDX-License-Identifier: MIT
#include "store/StoreUri.h"

namespace k7q::platform::registry {

// Builds a SQLite file: URI, escaping the path so that a '?', '#' or '%' in it stays part of the
// name.
std::string UriOfFile(const std::string& path, std::string_view query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char byte : path) {
    // Unsigned keeps c >> 4 within 0 to 15: byte 0xC3 becomes %C3.
    const auto c = static_cast<unsigned char>(byte);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
        c == '-' || c == '_' || c == '~') {
      uri.push_back(byte);
    } else {
      uri += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  if (!query.empty()) uri.append("?").append(query);
  return uri;
}

}  // namespace k7q::platform::registry
