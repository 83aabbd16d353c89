// SPDX-License-Identifier: MIT
// The four settings functions, one source for both targets (see RegistryTest.cpp for the stores).
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <cstring>
#include <string>

#include "settings/SettingsKeyPath.h"
#include "platform/Registry.h"
#include "support/WideText.h"

namespace {

namespace reg = k7q::platform;

// Drives the four settings functions against the platform's registry store, writing through the
// setters and reading back through the getters, where 1 means done and 0 means failed. Tests go
// down to the `reg` calls to plant data the setters never write, or to look at the stored bytes.
// They share one store, so each test that writes below `kLevel1` keeps to a second level of its
// own. The vendor key test has to run before anything else writes, because it first requires that
// key to be absent.
const WCHAR* const kLevel1 = K7Q_TEXT("SettingsTest");

// Stores raw bytes below SOFTWARE\Zelmora\SettingsTest\<level2>, for the cases the functions never write.
void StoreRaw(const WCHAR* level2, const WCHAR* name, DWORD type, const void* data, DWORD size) {
  reg::RegistryKey key{};
  ASSERT_EQ(reg::RegistryCreateKey(reg::kLocalMachine, k7q::settings::BuildSettingsKeyPath(kLevel1, level2, nullptr), 0,
                                   reg::kKeyReadWrite, &key),
            reg::kRegistrySuccess);
  // `size` counts bytes, not characters, and goes through unchanged, so a case can store half a
  // character, or null data with size 0.
  EXPECT_EQ(reg::RegistrySetValue(key, name, type, static_cast<const unsigned char*>(data), size), reg::kRegistrySuccess);
  reg::RegistryCloseKey(key);
}

// Answers false for any failed open, not just for a missing key. The handle is closed again at
// once, so a check leaves nothing open.
bool KeyExists(const std::string& path) {
  reg::RegistryKey key{};
  if (reg::RegistryOpenKey(reg::kLocalMachine, Wide(path), reg::kKeyRead, &key) != reg::kRegistrySuccess) return false;
  reg::RegistryCloseKey(key);
  return true;
}

// First, so that the store has no vendor key yet.
TEST(SettingsWrite, CreatesEveryMissingKeyIncludingTheVendorKey) {
  ASSERT_FALSE(KeyExists("SOFTWARE\\Zelmora"));
  EXPECT_EQ(K7QSetRegDWORD(K7Q_TEXT("Count"), 3, K7Q_TEXT("Player"), K7Q_TEXT("Output"), K7Q_TEXT("Device")), 1);
  EXPECT_TRUE(KeyExists("SOFTWARE\\Zelmora\\Player\\Output\\Device"));
  DWORD count = 0;
  // The value name and all three levels differ in case from what was written, so this read
  // succeeds only if the lookup ignores case throughout.
  EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("count"), count, K7Q_TEXT("PLAYER"), K7Q_TEXT("output"), K7Q_TEXT("device")), 1);
  EXPECT_EQ(count, 3u);
}

TEST(SettingsKeyPath, JoinsTheLevelsBelowTheVendorKey) {
  EXPECT_EQ(Narrow(k7q::settings::BuildSettingsKeyPath(K7Q_TEXT("Player"), K7Q_TEXT("Output"), nullptr)),
            "SOFTWARE\\Zelmora\\Player\\Output");
  EXPECT_EQ(Narrow(k7q::settings::BuildSettingsKeyPath(K7Q_TEXT("Player"), K7Q_TEXT("Output"), K7Q_TEXT("Mix"))),
            "SOFTWARE\\Zelmora\\Player\\Output\\Mix");
  EXPECT_EQ(Narrow(k7q::settings::BuildSettingsKeyPath(K7Q_TEXT("Player"), K7Q_TEXT("Output"), K7Q_TEXT(""))),
            "SOFTWARE\\Zelmora\\Player\\Output\\");
  // A null first or second level counts as empty text but keeps its separator, hence the two
  // backslashes at the end; a null third level adds nothing.
  EXPECT_EQ(Narrow(k7q::settings::BuildSettingsKeyPath(nullptr, nullptr, nullptr)), "SOFTWARE\\Zelmora\\\\");
}

// A read builds its path in place while it fits and elsewhere past that, from the last level down
// to the middle one: the key is found either way.
TEST(SettingsKeyPath, ReadsFindTheKeysOfLongLevels) {
  // With both levels this long, the paths run from 125 characters (30 + 47 + 1 + 47) to 431 (30 +
  // 200 + 1 + 200).
  for (const DWORD length : {47u, 48u, 49u, 97u, 200u}) {
    const std::basic_string<WCHAR> level(length, K7Q_TEXT('L'));
    // The number stored is the length itself, so a read that ended up at another round's key would
    // show by its value.
    ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Long"), length, kLevel1, level.c_str(), level.c_str()), 1);
    DWORD read = 0;
    EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("Long"), read, kLevel1, level.c_str(), level.c_str()), 1) << length;
    EXPECT_EQ(read, length);
  }
}

TEST(SettingsLevels, ANullThirdLevelIsTheKeyAboveAGivenOne) {
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("upper"), kLevel1, K7Q_TEXT("Levels"), nullptr), 1);
  CString value;
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Name"), value, kLevel1, K7Q_TEXT("Levels"), nullptr), 1);
  EXPECT_EQ(Narrow(value), "upper");
  // The value exists one level up, yet the read answers 0: a missing key does not fall back to its
  // parent.
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Name"), value, kLevel1, K7Q_TEXT("Levels"), K7Q_TEXT("Deeper")), 0);
  // An empty third level ends the path in a separator, which names the same key.
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Name"), value, kLevel1, K7Q_TEXT("Levels"), K7Q_TEXT("")), 1);
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("deeper"), kLevel1, K7Q_TEXT("Levels"), K7Q_TEXT("Deeper")), 1);
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Name"), value, kLevel1, K7Q_TEXT("Levels"), K7Q_TEXT("deeper")), 1);
  EXPECT_EQ(Narrow(value), "deeper");
}

TEST(SettingsText, RoundTripsUpTo127Characters) {
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, and "e" is one.
  const std::string cases[] = {"", "plain", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93", std::string(127, 'x')};
  for (const std::string& text : cases) {
    ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Text"), Wide(text), kLevel1, K7Q_TEXT("Text"), nullptr), 1);
    // Starting from other text makes the empty case count: an untouched output would otherwise
    // look like a correct read of "".
    CString value(K7Q_TEXT("stale"));
    EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Text"), value, kLevel1, K7Q_TEXT("Text"), nullptr), 1) << text;
    EXPECT_EQ(Narrow(value), text);
  }
  // The limit is on reading only: 128 characters are stored with result 1, but the read then
  // answers 0 and leaves its output alone.
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Text"), Wide(std::string(128, 'x')), kLevel1, K7Q_TEXT("Text"), nullptr), 1);
  CString value(K7Q_TEXT("kept"));
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Text"), value, kLevel1, K7Q_TEXT("Text"), nullptr), 0);
  EXPECT_EQ(Narrow(value), "kept");
}

TEST(SettingsText, NullTextCreatesTheKeyAndFails) {
  // A result of 0 does not mean that nothing changed, as the key stays behind without the value.
  EXPECT_EQ(K7QSetRegString(K7Q_TEXT("Text"), nullptr, kLevel1, K7Q_TEXT("NullText"), nullptr), 0);
  EXPECT_TRUE(KeyExists("SOFTWARE\\Zelmora\\SettingsTest\\NullText"));
}

TEST(SettingsText, StoredFormsReadAsTheCheckingRulesSay) {
  const WCHAR terminatorOnly[] = {0};
  // Expandable text comes back as stored, with the variable's name still in it.
  const WCHAR expandable[] = K7Q_TEXT("%SystemRoot%\\media");
  const WCHAR whole[] = K7Q_TEXT("ab");
  // Six characters with the closing terminator, all of them stored; the read stops at the first
  // terminator and gives "ab".
  const WCHAR inner[] = K7Q_TEXT("ab\0cd");
  const DWORD number = 7;
  // `text` is null where the read must fail and the output must stay "kept"; an empty `text` is a
  // success that gives nothing. The odd size case stores 3 bytes of "ab", which ends halfway
  // through the second character, and is refused.
  struct {
    const char* name;
    DWORD type;
    const void* data;
    DWORD size;
    int result;
    const char* text;  // what a successful read gives
  } const cases[] = {
      {"zero bytes", reg::kRegistryText, nullptr, 0, 1, ""},
      {"terminator only", reg::kRegistryText, terminatorOnly, sizeof terminatorOnly, 1, ""},
      {"expandable", reg::kRegistryExpandableText, expandable, sizeof expandable, 1, "%SystemRoot%\\media"},
      {"odd size", reg::kRegistryText, whole, 3, 0, nullptr},
      {"terminator inside", reg::kRegistryText, inner, sizeof inner, 1, "ab"},
      {"number", reg::kRegistryNumber, &number, sizeof number, 0, nullptr},
      {"binary", reg::kRegistryBinary, whole, sizeof whole, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Each case has its own value name, so none reads what an earlier one stored.
    const CString name(c.name);
    StoreRaw(K7Q_TEXT("Forms"), name, c.type, c.data, c.size);
    CString value(K7Q_TEXT("kept"));
    EXPECT_EQ(K7QGetRegString(name, value, kLevel1, K7Q_TEXT("Forms"), nullptr), c.result) << c.name;
    EXPECT_EQ(Narrow(value), c.text ? c.text : "kept") << c.name;
  }
}

TEST(SettingsNumber, RoundTripsAndIsStoredLittleEndian) {
  for (const DWORD number : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
    ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), number, kLevel1, K7Q_TEXT("Number"), nullptr), 1);
    // 99 is not among the numbers written, so a read that left its output alone would fail the
    // check below.
    DWORD value = 99;
    EXPECT_EQ(K7QGetRegDWORD(K7Q_TEXT("NUMBER"), value, kLevel1, K7Q_TEXT("Number"), nullptr), 1);
    EXPECT_EQ(value, number);
  }
  reg::RegistryKey key{};
  ASSERT_EQ(reg::RegistryOpenKey(reg::kLocalMachine, k7q::settings::BuildSettingsKeyPath(kLevel1, K7Q_TEXT("Number"), nullptr),
                                 reg::kKeyRead, &key),
            reg::kRegistrySuccess);
  // The loop ends with 0xFFFFFFFF stored, so the number has to be written again. The key is
  // already open by now, so the query also shows that an open handle sees a later write.
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 0x12345678u, kLevel1, K7Q_TEXT("Number"), nullptr), 1);
  unsigned char bytes[4] = {};
  // `size` goes in as the room in `bytes` and comes out as the number of bytes stored.
  DWORD type = 0, size = sizeof bytes;
  EXPECT_EQ(reg::RegistryQueryValue(key, K7Q_TEXT("Number"), &type, bytes, &size), reg::kRegistrySuccess);
  reg::RegistryCloseKey(key);
  EXPECT_EQ(type, reg::kRegistryNumber);
  EXPECT_EQ(size, 4u);
  // Compared byte by byte, lowest first, so the check holds whatever the byte order of the
  // machine.
  const unsigned char expected[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(std::memcmp(bytes, expected, 4), 0);
}

TEST(SettingsNumber, FailedReadsLeaveZeroOrTheOtherTypesBytes) {
  const WCHAR shortText[] = K7Q_TEXT("a");
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Short"), shortText, kLevel1, K7Q_TEXT("NumberForms"), nullptr), 1);
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Long"), K7Q_TEXT("longer text"), kLevel1, K7Q_TEXT("NumberForms"), nullptr), 1);
  // `left` is what the output holds after the failed read. "a" is stored as the bytes 61 00 00 00,
  // which fit a DWORD and read as 0x61; "longer text" takes 24 bytes with its terminator, does not
  // fit, and leaves 0.
  struct {
    const WCHAR* name;
    const WCHAR* level2;
    DWORD left;
  } const cases[] = {
      {K7Q_TEXT("Short"), K7Q_TEXT("NumberForms"), 0x61},  // "a" and its terminator: four bytes
      {K7Q_TEXT("Long"), K7Q_TEXT("NumberForms"), 0},
      {K7Q_TEXT("Absent"), K7Q_TEXT("NumberForms"), 0},
      {K7Q_TEXT("Absent"), K7Q_TEXT("NoSuchKey"), 0},
  };
  for (const auto& c : cases) {
    // The 99 must be gone afterwards: the number getter overwrites its output even when it fails,
    // so a caller cannot keep a default there.
    DWORD value = 99;
    EXPECT_EQ(K7QGetRegDWORD(c.name, value, kLevel1, c.level2, nullptr), 0) << Narrow(c.name);
    EXPECT_EQ(value, c.left) << Narrow(c.name);
  }
  CString text(K7Q_TEXT("kept"));
  // The text getter behaves the other way, and a failed read keeps what the caller had.
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT("Absent"), text, kLevel1, K7Q_TEXT("NoSuchKey"), nullptr), 0);
  EXPECT_EQ(Narrow(text), "kept");
}

TEST(SettingsNames, TheNullValueNameIsTheDefaultValue) {
  // Written under a null name and read under an empty one: both mean the key's default value.
  ASSERT_EQ(K7QSetRegString(nullptr, K7Q_TEXT("default"), kLevel1, K7Q_TEXT("Default"), nullptr), 1);
  CString value;
  EXPECT_EQ(K7QGetRegString(K7Q_TEXT(""), value, kLevel1, K7Q_TEXT("Default"), nullptr), 1);
  EXPECT_EQ(Narrow(value), "default");
}

}  // namespace
