// SPDX-License-Identifier: MIT
// The settings functions on a key whose security lets the caller read it but not write it, as a
// standard user finds the machine-wide key: reads answer, writes answer 0.
#include <gtest/gtest.h>

#include <K7QCommon.h>
#include <windows.h>

#include <string>

#include "support/WideText.h"

namespace {

// Gives `key` a DACL that lets everyone read it and change its DACL, nothing else.
bool LetEveryoneOnlyRead(HKEY key) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
  alignas(DWORD) unsigned char buffer[256];
  auto* acl = reinterpret_cast<PACL>(buffer);
  SECURITY_DESCRIPTOR descriptor;
  const bool made = InitializeAcl(acl, sizeof buffer, ACL_REVISION) &&
                    AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | WRITE_DAC, everyone) &&
                    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
                    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  FreeSid(everyone);
  return made;
}

TEST(KeySecurity, AKeyTheCallerMayOnlyReadReadsAndRefusesWrites) {
  // A key of this run's own, so that a run after it finds none made read-only.
  const std::string level2 = "ReadOnly" + std::to_string(GetCurrentProcessId());
  const CString level1 = Wide("KeySecurity"), own = Wide(level2);
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("stored"), level1, own, nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 1, level1, own, nullptr), 1);
  const std::wstring path = L"SOFTWARE\\Zelmora\\KeySecurity\\" + std::wstring(level2.begin(), level2.end());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
  ASSERT_TRUE(LetEveryoneOnlyRead(key));
  RegCloseKey(key);

  HKEY writable = nullptr;
  const LONG asked = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WRITE, &writable);
  if (asked == ERROR_SUCCESS) {
    RegCloseKey(writable);
    GTEST_SKIP() << "this system does not enforce key security: a write-access open of a read-only key succeeds";
  }
  ASSERT_EQ(asked, ERROR_ACCESS_DENIED);

  CString text;
  DWORD number = 0;
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Name"), text, level1, own, nullptr), 1);
  EXPECT_EQ(Narrow(text), "stored");
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("Number"), number, level1, own, nullptr), 1);
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 2, level1, own, nullptr), 0);
  EXPECT_EQ(K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("changed"), level1, own, nullptr), 0);
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("Number"), number, level1, own, nullptr), 1);
  EXPECT_EQ(number, 1u);
}

}  // namespace
