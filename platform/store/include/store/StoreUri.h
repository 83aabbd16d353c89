// SPDX-License-Identifier: MIT
// A file's path as an SQLite URI, the only form that carries settings of the open with it.
#pragma once

#include <string>
#include <string_view>

namespace k7q::platform::registry {

// "file:" and `path` with every byte but the plain ones escaped, since '?', '#' and '%' mean
// something in a URI; then `query` ("name=value&..."), where it is not empty.
std::string UriOfFile(const std::string& path, std::string_view query);

}  // namespace k7q::platform::registry
