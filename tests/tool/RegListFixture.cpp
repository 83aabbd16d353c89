// SPDX-License-Identifier: MIT
// Stores the values that k7q reg list is tested on below SOFTWARE\Zelmora\K7qList: every type,
// data that does not fit its type, and names that a line cannot hold as they are. The tool
// writes only text and numbers, so this program writes them through the registry service.
#include <K7QCommon.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace {

namespace reg = k7q::platform;

using Bytes = std::vector<unsigned char>;

Bytes TextBytes(const std::u16string& text) {
  Bytes bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return bytes;
}

// Terminated, as the settings functions store text.
Bytes Text(const std::u16string& text) { return TextBytes(text + u'\0'); }

struct Stored {
  std::u16string key;  // below SOFTWARE\Zelmora\K7qList
  std::u16string name;
  DWORD type;
  Bytes data;
  // Bytes past the data in the buffer handed over: the registry adds the terminator a text
  // lacks when the unit after it is 0, so an unterminated text is followed by one that is not.
  Bytes after = {};
};

bool Store(const Stored& value) {
  const std::u16string path = u"SOFTWARE\\Zelmora\\K7qList\\" + value.key;
  const CString wide(k7q::WideView(k7q::WideString(path.begin(), path.end())));
  const CString name(k7q::WideView(k7q::WideString(value.name.begin(), value.name.end())));
  reg::RegistryKey key{};
  if (reg::RegistryCreateKey(reg::kLocalMachine, wide, 0, reg::kKeyReadWrite, &key) != reg::kRegistrySuccess)
    return false;
  Bytes buffer = value.data;
  buffer.insert(buffer.end(), value.after.begin(), value.after.end());
  const LONG status = value.type == 0 ? reg::kRegistrySuccess
                                      : reg::RegistrySetValue(key, name, value.type, buffer.data(),
                                                              static_cast<DWORD>(value.data.size()));
  reg::RegistryCloseKey(key);
  return status == reg::kRegistrySuccess;
}

}  // namespace

int main() {
  const std::u16string longestName(16383, u'v');
  const std::u16string longestKey(255, u'k');
  const Stored stored[] = {
      {u"Types", u"", reg::kRegistryText, Text(u"default")},
      {u"Types", u"text", reg::kRegistryText, Text(u"hello there")},
      {u"Types", u"expand", reg::kRegistryExpandableText, Text(u"%TEMP%\\k7q")},
      {u"Types", u"number", reg::kRegistryNumber, {0xFF, 0xFF, 0xFF, 0xFF}},
      {u"Types", u"binary", reg::kRegistryBinary, {0x00, 0xFF, 0x10}},
      {u"Types", u"empty", reg::kRegistryBinary, {}},
      {u"Types", u"multi", 7, TextBytes(std::u16string(u"a\0b\0\0", 5))},
      {u"Types", u"qword", 11, {1, 2, 3, 4, 5, 6, 7, 0x80}},
      {u"Types", u"short number", reg::kRegistryNumber, {1, 2}},
      {u"Types", u"unterminated", reg::kRegistryText, TextBytes(u"a"), TextBytes(u"x")},
      {u"Types", u"odd bytes", reg::kRegistryText, {'a', 0, 0}, {'x', 0}},
      {u"Types", u"empty text", reg::kRegistryExpandableText, {}},
      {u"Types", u"inner nul", reg::kRegistryText, Text(std::u16string(u"a\0b", 3))},
      {u"Names", u"with space", reg::kRegistryText, Text(u"two words")},
      {u"Names", u"back\\slash", reg::kRegistryText, Text(u"C:\\dir\\")},
      {u"Names", u"tab\there", reg::kRegistryText, Text(u"a\tb")},
      {u"Names", u"new\nline", reg::kRegistryText, Text(u"one\ntwo\r\n")},
      {u"Names", u"quote\"", reg::kRegistryText, Text(u"\"quoted\"")},
      {u"Names", u"\x01\x1f\x7f\u0085\u009f", reg::kRegistryText, Text(u"\x01\x1f\x7f\u0085\u009f")},
      {u"Names", u"\u00e9 \u3042 \U0001F600", reg::kRegistryText, Text(u"\u00e9 \u3042 \U0001F600")},
      {u"Names", u"\u2028\u2029", reg::kRegistryText, Text(u"\u2028\u2029")},
      {u"Names", longestName, reg::kRegistryText, Text(u"longest")},
      {u"Names\\key with space", u"", 0, {}},
      {u"Names\\key\twith\ttabs", u"", 0, {}},
      {u"Names\\key/slash", u"", 0, {}},
      {u"Names\\" + longestKey, u"", 0, {}},
      {u"Surrogates", u"high\xD800", reg::kRegistryText, Text(u"low\xDFFF")},
  };
  for (const Stored& value : stored) {
    if (!Store(value)) {
      std::fprintf(stderr, "could not store a value of type %u\n", static_cast<unsigned>(value.type));
      return 1;
    }
  }
  return 0;
}
