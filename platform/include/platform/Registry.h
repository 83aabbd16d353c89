// SPDX-License-Identifier: MIT
// The registry service the settings family calls. The functions keep the contracts and return
// codes of the Windows registry functions of the same purpose: on Windows they are those
// functions; on Linux they keep HKEY_LOCAL_MACHINE in a database file of our own.
#pragma once

#include <K7QFramework/CString.h>
#include <K7QFramework/PlatformTypes.h>

#include <cstdint>

namespace k7q::platform {

// An open key, as opaque as the system's key handle.
enum class RegistryKey : std::uintptr_t {};

// HKEY_LOCAL_MACHINE: the handle value 0x80000002, sign-extended as 64-bit Windows has it.
inline constexpr RegistryKey kLocalMachine =
    static_cast<RegistryKey>(static_cast<std::uintptr_t>(static_cast<std::intptr_t>(INT32_MIN + 2)));

// Return codes (the system's error numbers).
inline constexpr LONG kRegistrySuccess = 0;
inline constexpr LONG kRegistryFileNotFound = 2;
inline constexpr LONG kRegistryAccessDenied = 5;
inline constexpr LONG kRegistryInvalidHandle = 6;
inline constexpr LONG kRegistryInvalidParameter = 87;
inline constexpr LONG kRegistryBadPathname = 161;
inline constexpr LONG kRegistryMoreData = 234;
inline constexpr LONG kRegistryNoMoreItems = 259;
inline constexpr LONG kRegistryNoAccess = 998;
inline constexpr LONG kRegistryBadDatabase = 1009;
inline constexpr LONG kRegistryIoFailed = 1016;

// Value types.
inline constexpr DWORD kRegistryText = 1;            // REG_SZ
inline constexpr DWORD kRegistryExpandableText = 2;  // REG_EXPAND_SZ
inline constexpr DWORD kRegistryBinary = 3;          // REG_BINARY
inline constexpr DWORD kRegistryNumber = 4;          // REG_DWORD

// Access rights: a key's own, then the rights every object of the system has.
inline constexpr DWORD kKeyQueryValue = 0x0001;        // KEY_QUERY_VALUE
inline constexpr DWORD kKeySetValue = 0x0002;          // KEY_SET_VALUE
inline constexpr DWORD kKeyCreateSubKey = 0x0004;      // KEY_CREATE_SUB_KEY
inline constexpr DWORD kKeyEnumerateSubKeys = 0x0008;  // KEY_ENUMERATE_SUB_KEYS
inline constexpr DWORD kKeyNotify = 0x0010;            // KEY_NOTIFY
inline constexpr DWORD kKeyCreateLink = 0x0020;        // KEY_CREATE_LINK
inline constexpr DWORD kObjectDelete = 0x00010000;     // DELETE
inline constexpr DWORD kObjectReadControl = 0x00020000;  // READ_CONTROL
inline constexpr DWORD kObjectWriteDac = 0x00040000;     // WRITE_DAC
inline constexpr DWORD kObjectWriteOwner = 0x00080000;   // WRITE_OWNER
inline constexpr DWORD kKeyRead = kObjectReadControl | kKeyQueryValue | kKeyEnumerateSubKeys | kKeyNotify;
inline constexpr DWORD kKeyWrite = kObjectReadControl | kKeySetValue | kKeyCreateSubKey;
inline constexpr DWORD kKeyReadWrite = kKeyRead | kKeyWrite;
static_assert(kKeyRead == 0x20019 && kKeyWrite == 0x20006, "KEY_READ and KEY_WRITE as the system has them");

// RegOpenKeyExW: opens an existing key below `parent` (a null or empty `subKey` names `parent`).
LONG RegistryOpenKey(RegistryKey parent, const WCHAR* subKey, DWORD access, RegistryKey* result);
// RegCreateKeyExW with no class and default security: opens the key, creating every missing
// key of the path first. `options` 0 makes the keys non-volatile.
LONG RegistryCreateKey(RegistryKey parent, const WCHAR* subKey, DWORD options, DWORD access, RegistryKey* result);
// RegQueryValueExW: `size` gives the buffer's size and receives the value's; a null `data`
// asks for the size only; a buffer too small gets kRegistryMoreData and is left alone.
LONG RegistryQueryValue(RegistryKey key, const WCHAR* valueName, DWORD* type, unsigned char* data, DWORD* size);
// RegSetValueExW: a null or empty name is the key's default value.
LONG RegistrySetValue(RegistryKey key, const WCHAR* valueName, DWORD type, const unsigned char* data, DWORD size);
// RegDeleteValueW: a null or empty name is the key's default value. Needs kKeySetValue.
LONG RegistryDeleteValue(RegistryKey key, const WCHAR* valueName);

// Enumeration, in the registry's order: names compared as they compare for equality, code unit
// by code unit, a name before the longer names it begins. An index past the last entry gets
// kRegistryNoMoreItems. `nameLength` gives the name buffer's size in characters and receives the
// name's length without its terminator; a buffer without room for the terminator too gets
// kRegistryMoreData, and the length is left as given.
// RegEnumKeyExW without class or time; a null name or length is refused. Needs kKeyEnumerateSubKeys.
LONG RegistryEnumKey(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength);
// RegEnumValueW. Needs kKeyQueryValue. `type` and `size` are given whenever the entry exists;
// the data as for RegistryQueryValue, written only once the name fits.
LONG RegistryEnumValue(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type, unsigned char* data,
                       DWORD* size);
// RegCloseKey.
LONG RegistryCloseKey(RegistryKey key);
// RegGetValueW without its flags: RegistryOpenKey of `subKey` below `parent` for reading
// (kKeyRead), RegistryQueryValue of `valueName` in it, and the key closed, in one call that
// answers as the three would. The key path comes with its length, which a caller that built it
// knows: a read may come a million times a second.
LONG RegistryGetValue(RegistryKey parent, WideView subKey, const WCHAR* valueName, DWORD* type, unsigned char* data,
                      DWORD* size);

// A person's text for a return code of these functions: the system's message on Windows; on
// Linux one of ours, which names the settings store where the code comes from it. False (and
// `text` untouched) for a code it has no text for.
bool RegistryStatusText(LONG status, CString& text);

// A key below kLocalMachine, open for as long as this lives: opened with `access`, or with
// `create` made first along with every missing key above it.
class OpenedKey {
 public:
  OpenedKey(const WCHAR* path, DWORD access, bool create)
      : status_(create ? RegistryCreateKey(kLocalMachine, path, 0, access, &key_)
                       : RegistryOpenKey(kLocalMachine, path, access, &key_)) {}
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  ~OpenedKey() {
    if (Opened()) RegistryCloseKey(key_);
  }

  LONG Status() const { return status_; }
  bool Opened() const { return status_ == kRegistrySuccess; }
  RegistryKey Handle() const { return key_; }

 private:
  RegistryKey key_{};  // before status_: the open writes it
  LONG status_;
};

}  // namespace k7q::platform
