// SPDX-License-Identifier: MIT
// The registry service on Windows: the system's own registry functions.
#include "platform/Registry.h"

#include "platform/LastError.h"

namespace k7q::platform {
namespace {

// A RegistryKey is an HKEY carried as an integer, cast back for the system function that does the
// work, whose status is returned as it is. A key opened or created here stays open until the
// caller passes it to RegistryCloseKey. RegistryGetValue makes the whole round in one call: it
// opens the key, reads the value and closes the key again.
HKEY Handle(RegistryKey key) { return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key)); }
RegistryKey KeyOf(HKEY handle) { return static_cast<RegistryKey>(reinterpret_cast<std::uintptr_t>(handle)); }

}  // namespace

LONG RegistryOpenKey(RegistryKey parent, const WCHAR* subKey, DWORD access, RegistryKey* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY opened = nullptr;
  const LONG status = RegOpenKeyExW(Handle(parent), subKey, 0, access, &opened);
  // Written only on success, so a failed call leaves the caller's key as it was.
  if (status == ERROR_SUCCESS) *result = KeyOf(opened);
  return status;
}

LONG RegistryCreateKey(RegistryKey parent, const WCHAR* subKey, DWORD options, DWORD access, RegistryKey* result) {
  // Checked here because the system writes through a null result before it looks.
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY opened = nullptr;
  // The last argument, left null, would tell a newly created key from one that already existed.
  const LONG status = RegCreateKeyExW(Handle(parent), subKey, 0, nullptr, options, access, nullptr, &opened, nullptr);
  if (status == ERROR_SUCCESS) *result = KeyOf(opened);
  return status;
}

LONG RegistryQueryValue(RegistryKey key, const WCHAR* valueName, DWORD* type, unsigned char* data, DWORD* size) {
  return RegQueryValueExW(Handle(key), valueName, nullptr, type, data, size);
}

LONG RegistrySetValue(RegistryKey key, const WCHAR* valueName, DWORD type, const unsigned char* data, DWORD size) {
  return RegSetValueExW(Handle(key), valueName, 0, type, data, size);
}

LONG RegistryDeleteValue(RegistryKey key, const WCHAR* valueName) { return RegDeleteValueW(Handle(key), valueName); }

LONG RegistryEnumKey(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength) {
  // Checked here because the system writes through a null name rather than refusing it.
  if (name == nullptr || nameLength == nullptr) return ERROR_INVALID_PARAMETER;
  // nameLength counts characters, not bytes: going in, the room including the closing null; coming
  // out, the length without it.
  return RegEnumKeyExW(Handle(key), index, name, nameLength, nullptr, nullptr, nullptr, nullptr);
}

LONG RegistryEnumValue(RegistryKey key, DWORD index, WCHAR* name, DWORD* nameLength, DWORD* type, unsigned char* data,
                       DWORD* size) {
  return RegEnumValueW(Handle(key), index, name, nameLength, nullptr, type, data, size);
}

LONG RegistryCloseKey(RegistryKey key) { return RegCloseKey(Handle(key)); }

LONG RegistryGetValue(RegistryKey parent, WideView subKey, const WCHAR* valueName, DWORD* type, unsigned char* data,
                      DWORD* size) {
  RegistryKey key{};
  // The view need not end in a null, which the system call relies on, so the name is copied into a
  // string that lives until the call returns.
  const LONG opened = RegistryOpenKey(parent, WideString(subKey).c_str(), kKeyRead, &key);
  if (opened != kRegistrySuccess) return opened;
  const LONG status = RegistryQueryValue(key, valueName, type, data, size);
  // Closed whether or not the query succeeded; the caller gets the query's status, not that of the
  // closing.
  RegistryCloseKey(key);
  return status;
}

// The registry's codes are the system's error numbers.
bool RegistryStatusText(LONG status, CString& text) { return SystemErrorText(static_cast<DWORD>(status), text); }

}  // namespace k7q::platform
