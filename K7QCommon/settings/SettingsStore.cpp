// SPDX-License-Identifier: MIT
// The machine-wide settings: text and number values below the vendor key. Every call opens,
// uses and closes its own key: reads ask for read access only, in one call to the registry, so
// that every user reads the machine-wide settings; writes ask for reading and writing.
#include <string>

#include <K7QCommon.h>
#include "settings/SettingsKeyPath.h"
#include "platform/Registry.h"

namespace {

namespace platform = k7q::platform;

// Room for 127 characters and the terminator.
constexpr DWORD kTextBufferBytes = 256;

// The key a write holds, created first where it is missing, and closed exactly once whichever way
// the call returns.
platform::OpenedKey WritableKey(const WCHAR* level1, const WCHAR* level2, const WCHAR* level3) {
  return {k7q::settings::BuildSettingsKeyPath(level1, level2, level3), platform::kKeyReadWrite, true};
}

// A value of the settings key, read with read access only.
LONG ReadValue(const WCHAR* valueName, const WCHAR* level1, const WCHAR* level2, const WCHAR* level3, DWORD* type,
               unsigned char* data, DWORD* size) {
  const k7q::settings::SettingsKeyPathText path(level1, level2, level3);
  return platform::RegistryGetValue(platform::kLocalMachine, path.View(), valueName, type, data, size);
}

bool IsText(DWORD type) { return type == platform::kRegistryText || type == platform::kRegistryExpandableText; }

}  // namespace

int K7QGetRegString(const WCHAR* valueName, CString& value, const WCHAR* level1, const WCHAR* level2,
                    const WCHAR* level3) {
  WCHAR buffer[kTextBufferBytes / sizeof(WCHAR)];
  DWORD type = 0;
  DWORD size = kTextBufferBytes;
  if (ReadValue(valueName, level1, level2, level3, &type, reinterpret_cast<unsigned char*>(buffer), &size) !=
          platform::kRegistrySuccess ||
      !IsText(type))
    return 0;
  if (size == 0) {
    buffer[0] = 0;
  } else if (size % sizeof(WCHAR) != 0 || buffer[size / sizeof(WCHAR) - 1] != 0) {
    return 0;  // not whole characters, or not terminated where the data ends
  }
  value.Format(K7Q_TEXT("%s"), static_cast<const WCHAR*>(buffer));  // expandable text stays as stored
  return 1;
}

int K7QSetRegString(const WCHAR* valueName, const WCHAR* text, const WCHAR* level1, const WCHAR* level2,
                    const WCHAR* level3) {
  const platform::OpenedKey key = WritableKey(level1, level2, level3);
  if (!key.Opened() || text == nullptr) return 0;  // a null text still leaves the key created
  const auto bytes = static_cast<DWORD>((std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR));
  return platform::RegistrySetValue(key.Handle(), valueName, platform::kRegistryText,
                                    reinterpret_cast<const unsigned char*>(text), bytes) == platform::kRegistrySuccess;
}

int K7QGetRegDWORD(const WCHAR* valueName, DWORD& value, const WCHAR* level1, const WCHAR* level2,
                   const WCHAR* level3) {
  value = 0;
  DWORD type = 0;
  DWORD size = sizeof(DWORD);
  const LONG status =
      ReadValue(valueName, level1, level2, level3, &type, reinterpret_cast<unsigned char*>(&value), &size);
  return status == platform::kRegistrySuccess && type == platform::kRegistryNumber;
}

int K7QSetRegDWORD(const WCHAR* valueName, DWORD value, const WCHAR* level1, const WCHAR* level2,
                   const WCHAR* level3) {
  const platform::OpenedKey key = WritableKey(level1, level2, level3);
  if (!key.Opened()) return 0;
  // The number's bytes as they lie in memory: little-endian on both targets.
  return platform::RegistrySetValue(key.Handle(), valueName, platform::kRegistryNumber,
                                    reinterpret_cast<const unsigned char*>(&value), sizeof(value)) ==
         platform::kRegistrySuccess;
}
