// The registry service's contracts, one source for both targets: on Windows against the
// system's registry (Wine's, in the test's prefix), on Linux against a store file of the test's own.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <cstring>
#include <string>

#include "platform/Registry.h"
#include "support/WideText.h"

namespace {

namespace reg = k7q::platform;

// A key held for one test and closed at its end.
class Key {
 public:
  Key(const std::string& path, DWORD access, bool create = true) {
    const CString wide = Wide(path);
    status_ = create ? reg::RegistryCreateKey(reg::kLocalMachine, wide, 0, access, &key_)
                     : reg::RegistryOpenKey(reg::kLocalMachine, wide, access, &key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (status_ == reg::kRegistrySuccess) reg::RegistryCloseKey(key_);
  }
  LONG Status() const { return status_; }
  reg::RegistryKey Handle() const { return key_; }

 private:
  reg::RegistryKey key_{};
  LONG status_;
};

LONG OpenStatus(const std::string& path) { return Key(path, reg::kKeyRead, false).Status(); }

LONG SetNumber(reg::RegistryKey key, const WCHAR* name, DWORD number) {
  return reg::RegistrySetValue(key, name, reg::kRegistryNumber, reinterpret_cast<const unsigned char*>(&number),
                               sizeof number);
}

DWORD NumberOf(reg::RegistryKey key, const WCHAR* name) {
  DWORD number = 0, size = sizeof number, type = 0;
  EXPECT_EQ(reg::RegistryQueryValue(key, name, &type, reinterpret_cast<unsigned char*>(&number), &size),
            reg::kRegistrySuccess);
  return number;
}

const std::string kBase = "SOFTWARE\\K7QRegistryTest";

TEST(RegistryKeys, PathsNameKeysAsTheRegistryReadsThem) {
  ASSERT_EQ(Key(kBase + "\\Mixed\\Case", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  struct {
    std::string path;
    LONG status;
  } const cases[] = {
      {kBase + "\\Mixed\\Case", reg::kRegistrySuccess},
      {kBase + "\\MIXED\\case", reg::kRegistrySuccess},     // names ignore case
      {kBase + "\\Mixed\\Case\\", reg::kRegistrySuccess},   // a trailing separator names the same key
      {kBase + "\\Mixed\\\\Case", reg::kRegistrySuccess},   // so does a doubled one
      {"\\" + kBase + "\\Mixed", reg::kRegistryBadPathname},  // a leading one is refused
      {kBase + "\\Mixed\\Absent", reg::kRegistryFileNotFound},
      {kBase + "\\" + std::string(257, 'k'), reg::kRegistryInvalidParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenStatus(c.path), c.status) << c.path.substr(0, 80);
}

TEST(RegistryKeys, CreatingMakesEveryMissingLevelAndRefusesOverlongNames) {
  EXPECT_EQ(OpenStatus(kBase + "\\Deep"), reg::kRegistryFileNotFound);
  ASSERT_EQ(Key(kBase + "\\Deep\\Er\\Still", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  EXPECT_EQ(OpenStatus(kBase + "\\Deep"), reg::kRegistrySuccess);
  EXPECT_EQ(OpenStatus(kBase + "\\Deep\\Er"), reg::kRegistrySuccess);

  EXPECT_EQ(Key(kBase + "\\" + std::string(255, 'n'), reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  EXPECT_EQ(Key(kBase + "\\" + std::string(257, 'n'), reg::kKeyReadWrite).Status(), reg::kRegistryInvalidParameter);
  EXPECT_EQ(Key("\\" + kBase, reg::kKeyReadWrite).Status(), reg::kRegistryBadPathname);
}

TEST(RegistryKeys, OpensRelativeToAnOpenKeyAndClosesEachHandleOnce) {
  const Key parent(kBase + "\\Relative", reg::kKeyReadWrite);
  ASSERT_EQ(parent.Status(), reg::kRegistrySuccess);
  reg::RegistryKey child{};
  ASSERT_EQ(reg::RegistryCreateKey(parent.Handle(), Wide("Child").GetString(), 0, reg::kKeyReadWrite, &child),
            reg::kRegistrySuccess);
  EXPECT_EQ(SetNumber(child, K7Q_TEXT("n"), 5), reg::kRegistrySuccess);
  EXPECT_EQ(reg::RegistryCloseKey(child), reg::kRegistrySuccess);

  const Key again(kBase + "\\relative\\CHILD", reg::kKeyRead, false);
  ASSERT_EQ(again.Status(), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(again.Handle(), K7Q_TEXT("N")), 5u);
  EXPECT_EQ(reg::RegistryCloseKey(reg::kLocalMachine), reg::kRegistrySuccess);
  EXPECT_EQ(reg::RegistryOpenKey(reg::kLocalMachine, K7Q_TEXT("SOFTWARE"), reg::kKeyRead, nullptr),
            reg::kRegistryInvalidParameter);
}

TEST(RegistryValues, NamesIgnoreCaseAndTheNullNameIsTheEmptyOne) {
  const Key key(kBase + "\\Values", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("Volume"), 1), reg::kRegistrySuccess);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("VOLUME"), 2), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), K7Q_TEXT("volume")), 2u);

  ASSERT_EQ(SetNumber(key.Handle(), nullptr, 3), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), K7Q_TEXT("")), 3u);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT(""), 4), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), nullptr), 4u);

  const CString longest(std::string(16383, 'v').c_str());
  EXPECT_EQ(SetNumber(key.Handle(), longest, 5), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), longest), 5u);
  const CString tooLong(std::string(16384, 'v').c_str());
  EXPECT_EQ(SetNumber(key.Handle(), tooLong, 6), reg::kRegistryInvalidParameter);
}

// The notable letters; scripts/differential holds the targets to each other over every unit.
TEST(RegistryValues, LettersAreOneNameWhenTheirCasesMapToEachOtherBothWays) {
  struct {
    const char* written;
    const char* read;
    bool same;
  } const cases[] = {
      {"Ա", "ա", true},
      {"Ǆ", "ǆ", true},
      {"ǅ", "ǆ", false},  // a title-case digraph is a letter of its own
      {"\u212A", "k", false},  // the Kelvin sign lower-cases to k, which upper-cases to K
      {"İ", "i", false},
      {"İ", "ı", false},
      {"ẞ", "ß", false},
      {"Σ", "ς", false},  // final sigma upper-cases to Σ, which lower-cases to σ
      {"𐐀", "𐐨", false},  // past the Basic Multilingual Plane the units compare as they are
  };
  int index = 0;
  for (const auto& c : cases) {
    const Key key(kBase + "\\Letters\\" + std::to_string(index++), reg::kKeyReadWrite);
    ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
    ASSERT_EQ(SetNumber(key.Handle(), Wide(c.written), 1), reg::kRegistrySuccess);
    EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), Wide(c.read), nullptr, nullptr, nullptr),
              c.same ? reg::kRegistrySuccess : reg::kRegistryFileNotFound)
        << c.written << " read as " << c.read;
  }
}

TEST(RegistryValues, QueryReportsSizesAndLeavesATooSmallBufferAlone) {
  const Key key(kBase + "\\Sizes", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  const unsigned char stored[6] = {'a', 0, 'b', 0, 0, 0};
  ASSERT_EQ(reg::RegistrySetValue(key.Handle(), K7Q_TEXT("text"), reg::kRegistryText, stored, 6), reg::kRegistrySuccess);

  unsigned char buffer[8];
  std::memset(buffer, 0xEE, sizeof buffer);
  DWORD type = 0, size = 4;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("text"), &type, buffer, &size), reg::kRegistryMoreData);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, reg::kRegistryText);
  EXPECT_EQ(buffer[0], 0xEE);

  size = 0;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("text"), nullptr, nullptr, &size), reg::kRegistrySuccess);
  EXPECT_EQ(size, 6u);
  size = 6;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("TEXT"), &type, buffer, &size), reg::kRegistrySuccess);
  EXPECT_EQ(std::memcmp(buffer, stored, 6), 0);

  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("text"), &type, buffer, nullptr),
            reg::kRegistryInvalidParameter);
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("absent"), &type, buffer, &size), reg::kRegistryFileNotFound);
  EXPECT_EQ(reg::RegistrySetValue(key.Handle(), K7Q_TEXT("x"), reg::kRegistryBinary, nullptr, 4), reg::kRegistryNoAccess);

  size = 8;
  ASSERT_EQ(reg::RegistrySetValue(key.Handle(), K7Q_TEXT("empty"), reg::kRegistryBinary, nullptr, 0), reg::kRegistrySuccess);
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("empty"), &type, buffer, &size), reg::kRegistrySuccess);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(type, reg::kRegistryBinary);
}

TEST(RegistryValues, EachValueCallNeedsItsRight) {
  ASSERT_EQ(Key(kBase + "\\Rights", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  const Key readOnly(kBase + "\\Rights", reg::kKeyRead, false);
  const Key writeOnly(kBase + "\\Rights", reg::kKeyWrite, false);
  ASSERT_EQ(readOnly.Status(), reg::kRegistrySuccess);
  ASSERT_EQ(writeOnly.Status(), reg::kRegistrySuccess);
  EXPECT_EQ(SetNumber(readOnly.Handle(), K7Q_TEXT("n"), 1), reg::kRegistryAccessDenied);
  EXPECT_EQ(SetNumber(writeOnly.Handle(), K7Q_TEXT("n"), 1), reg::kRegistrySuccess);
  DWORD number = 0, size = sizeof number;
  EXPECT_EQ(reg::RegistryQueryValue(writeOnly.Handle(), K7Q_TEXT("n"), nullptr, reinterpret_cast<unsigned char*>(&number),
                                    &size),
            reg::kRegistryAccessDenied);
  EXPECT_EQ(NumberOf(readOnly.Handle(), K7Q_TEXT("n")), 1u);
}

}  // namespace
