// SPDX-License-Identifier: MIT
// The registry service's contracts, one source for both targets: on Windows against the
// system's registry (Wine's, in the test's prefix), on Linux against a store file of the test's own.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/WideText.h"

namespace {

namespace reg = k7q::platform;

// A key held for one test and closed at its end.
struct Key : reg::OpenedKey {
  // A missing path is created unless create is false, so tests that ask whether a key exists must
  // pass false. The outcome is read from Status().
  Key(const std::string& path, DWORD access, bool create = true) : OpenedKey(Wide(path), access, create) {}
};

// Opens without creating, so asking about a key cannot bring it into being. The temporary key is
// closed before the caller sees the status.
LONG OpenStatus(const std::string& path) { return Key(path, reg::kKeyRead, false).Status(); }

// Hands the status back unchecked, because some callers expect the write to be refused.
LONG SetNumber(reg::RegistryKey key, const WCHAR* name, DWORD number) {
  return reg::RegistrySetValue(key, name, reg::kRegistryNumber, reinterpret_cast<const unsigned char*>(&number),
                               sizeof number);
}

// A failed query marks the test as failed but does not stop it, and the number starts at 0 for
// that case. The type is fetched without being compared.
DWORD NumberOf(reg::RegistryKey key, const WCHAR* name) {
  DWORD number = 0, size = sizeof number, type = 0;
  EXPECT_EQ(reg::RegistryQueryValue(key, name, &type, reinterpret_cast<unsigned char*>(&number), &size),
            reg::kRegistrySuccess);
  return number;
}

// Each test works under a subkey of its own below this one, so names written by one test do not
// show up in the listings of another.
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
  // OpenStatus creates nothing, so the absent key stays absent whatever the order of the rows. The
  // path is cut to 80 characters to keep the 257-letter name out of the message.
  for (const auto& c : cases) EXPECT_EQ(OpenStatus(c.path), c.status) << c.path.substr(0, 80);
}

TEST(RegistryKeys, CreatingMakesEveryMissingLevelAndRefusesOverlongNames) {
  // Holds only while no earlier run has left this key in the registry; the test does not remove
  // what it creates.
  EXPECT_EQ(OpenStatus(kBase + "\\Deep"), reg::kRegistryFileNotFound);
  // One call has to make three levels. The two opens that follow look at the upper ones, which
  // were not named as targets themselves.
  ASSERT_EQ(Key(kBase + "\\Deep\\Er\\Still", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  EXPECT_EQ(OpenStatus(kBase + "\\Deep"), reg::kRegistrySuccess);
  EXPECT_EQ(OpenStatus(kBase + "\\Deep\\Er"), reg::kRegistrySuccess);

  // The limit applies to one component and not to the whole path: with the 24 characters of the
  // base and a separator, this accepted path is 281 units long. One more letter in the component
  // is refused.
  EXPECT_EQ(Key(kBase + "\\" + std::string(256, 'n'), reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  EXPECT_EQ(Key(kBase + "\\" + std::string(257, 'n'), reg::kKeyReadWrite).Status(), reg::kRegistryInvalidParameter);
  EXPECT_EQ(Key("\\" + kBase, reg::kKeyReadWrite).Status(), reg::kRegistryBadPathname);
}

TEST(RegistryKeys, OpensRelativeToAnOpenKeyAndClosesEachHandleOnce) {
  const Key parent(kBase + "\\Relative", reg::kKeyReadWrite);
  ASSERT_EQ(parent.Status(), reg::kRegistrySuccess);
  // A bare handle, because Key takes no parent. It has to be closed by hand, and is closed before
  // the key is opened again by its full path.
  reg::RegistryKey child{};
  ASSERT_EQ(reg::RegistryCreateKey(parent.Handle(), Wide("Child").GetString(), 0, reg::kKeyReadWrite, &child),
            reg::kRegistrySuccess);
  EXPECT_EQ(SetNumber(child, K7Q_TEXT("n"), 5), reg::kRegistrySuccess);
  EXPECT_EQ(reg::RegistryCloseKey(child), reg::kRegistrySuccess);

  // Reaches the child from the root in another letter case, which shows that the relative create
  // made the same key that the full path names.
  const Key again(kBase + "\\relative\\CHILD", reg::kKeyRead, false);
  ASSERT_EQ(again.Status(), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(again.Handle(), K7Q_TEXT("N")), 5u);
  // Closing a predefined root succeeds and leaves it usable, as the other tests go on opening keys
  // below it.
  EXPECT_EQ(reg::RegistryCloseKey(reg::kLocalMachine), reg::kRegistrySuccess);
  // With nowhere to put the handle the call is refused, although the key itself could be opened.
  EXPECT_EQ(reg::RegistryOpenKey(reg::kLocalMachine, K7Q_TEXT("SOFTWARE"), reg::kKeyRead, nullptr),
            reg::kRegistryInvalidParameter);
}

TEST(RegistryValues, NamesIgnoreCaseAndTheNullNameIsTheEmptyOne) {
  const Key key(kBase + "\\Values", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("Volume"), 1), reg::kRegistrySuccess);
  // The second spelling overwrites the first value instead of adding another, so the read in a
  // third spelling gives 2.
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("VOLUME"), 2), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), K7Q_TEXT("volume")), 2u);

  // The null and the empty name are tried in both directions, each time with a new number, so a
  // value left from the step before cannot pass.
  ASSERT_EQ(SetNumber(key.Handle(), nullptr, 3), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), K7Q_TEXT("")), 3u);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT(""), 4), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), nullptr), 4u);

  // The longest accepted value name is 16383 units; with one unit more the write is refused.
  const CString longest(std::string(16383, 'v').c_str());
  EXPECT_EQ(SetNumber(key.Handle(), longest, 5), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), longest), 5u);
  const CString tooLong(std::string(16384, 'v').c_str());
  EXPECT_EQ(SetNumber(key.Handle(), tooLong, 6), reg::kRegistryInvalidParameter);
}

// The notable letters; scripts/differential holds the targets to each other over every unit.
TEST(RegistryValues, LettersAreOneNameWhenTheirCasesMapToEachOtherBothWays) {
  // In the last row the names become the units D801 DC00 and D801 DC28. Case mapping unit by unit
  // does not join them, because a lone surrogate has no other case.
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
  // Each row gets a key of its own. Some letters are written in more than one row, and a shared
  // key would let a row find a name left by another.
  int index = 0;
  for (const auto& c : cases) {
    const Key key(kBase + "\\Letters\\" + std::to_string(index++), reg::kKeyReadWrite);
    ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
    ASSERT_EQ(SetNumber(key.Handle(), Wide(c.written), 1), reg::kRegistrySuccess);
    // With type, data and size all null, the query only tells whether the name exists.
    EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), Wide(c.read), nullptr, nullptr, nullptr),
              c.same ? reg::kRegistrySuccess : reg::kRegistryFileNotFound)
        << c.written << " read as " << c.read;
  }
}

TEST(RegistryValues, QueryReportsSizesAndLeavesATooSmallBufferAlone) {
  const Key key(kBase + "\\Sizes", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  // The text "ab" with its terminator in UTF-16, low byte first: three units, six bytes.
  const unsigned char stored[6] = {'a', 0, 'b', 0, 0, 0};
  ASSERT_EQ(reg::RegistrySetValue(key.Handle(), K7Q_TEXT("text"), reg::kRegistryText, stored, 6), reg::kRegistrySuccess);

  unsigned char buffer[8];
  // A filler that does not occur in the stored bytes, so that a write into the buffer would show.
  std::memset(buffer, 0xEE, sizeof buffer);
  // Four bytes of room for six: the call must fail, yet still report the needed size and the type.
  DWORD type = 0, size = 4;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("text"), &type, buffer, &size), reg::kRegistryMoreData);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, reg::kRegistryText);
  EXPECT_EQ(buffer[0], 0xEE);

  // Without a buffer the call is a question about the size and succeeds, even though the size
  // passed in is 0.
  size = 0;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("text"), nullptr, nullptr, &size), reg::kRegistrySuccess);
  EXPECT_EQ(size, 6u);
  // An exact fit is enough; no spare room is needed beyond the stored bytes.
  size = 6;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("TEXT"), &type, buffer, &size), reg::kRegistrySuccess);
  EXPECT_EQ(std::memcmp(buffer, stored, 6), 0);

  // A buffer without a size is refused, since the call cannot tell how much room there is.
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("text"), &type, buffer, nullptr),
            reg::kRegistryInvalidParameter);
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("absent"), &type, buffer, &size), reg::kRegistryFileNotFound);
  // Null data is refused when a length is claimed for it. With length 0, as in the next write, it
  // stores an empty value.
  EXPECT_EQ(reg::RegistrySetValue(key.Handle(), K7Q_TEXT("x"), reg::kRegistryBinary, nullptr, 4), reg::kRegistryNoAccess);

  // Set to a non-zero number so that the 0 expected below has to come from the query.
  size = 8;
  ASSERT_EQ(reg::RegistrySetValue(key.Handle(), K7Q_TEXT("empty"), reg::kRegistryBinary, nullptr, 0), reg::kRegistrySuccess);
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("empty"), &type, buffer, &size), reg::kRegistrySuccess);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(type, reg::kRegistryBinary);
}

TEST(RegistryValues, GetValueAnswersAsOpeningQueryingAndClosingWould) {
  {
    // The inner block closes this key before the comparison starts, so both ways have to open the
    // path for themselves.
    const Key key(kBase + "\\Get\\Here", reg::kKeyReadWrite);
    ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("Number"), 7), reg::kRegistrySuccess);
  }
  // What one call answers, and what the three calls answer: status, type, size and bytes.
  struct Answer {
    // Start values that differ from the expected results, so a field that one way writes and the
    // other leaves alone makes the answers unequal.
    LONG status = -1;
    DWORD type = 99, size = 99;
    unsigned char data[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // Compares all eight data bytes, including those past the reported size, so a stray write
    // behind the value counts as a difference.
    bool operator==(const Answer& other) const {
      return status == other.status && type == other.type && size == other.size &&
             std::memcmp(data, other.data, sizeof data) == 0;
    }
  };
  struct {
    std::string path;
    const WCHAR* name;
    DWORD room;  // the size given; 0xFFFF: no size at all
    bool withData;
  } const cases[] = {
      {kBase + "\\Get\\Here", K7Q_TEXT("Number"), 8, true},
      {kBase + "\\GET\\here\\", K7Q_TEXT("NUMBER"), 8, true},   // names ignore case; a trailing separator
      {kBase + "\\Get\\Here", K7Q_TEXT("Number"), 2, true},      // too small a buffer
      {kBase + "\\Get\\Here", K7Q_TEXT("Number"), 0, false},     // the size alone
      {kBase + "\\Get\\Here", K7Q_TEXT("Number"), 0xFFFF, true}, // data without a size
      {kBase + "\\Get\\Here", K7Q_TEXT("Absent"), 8, true},
      {kBase + "\\Get\\Here", nullptr, 8, true},                 // the default value, never set
      {kBase + "\\Get\\Absent", K7Q_TEXT("Number"), 8, true},
      {kBase + "\\Get\\Absent", K7Q_TEXT("Number"), 0xFFFF, true},
      {"\\" + kBase + "\\Get", K7Q_TEXT("Number"), 8, true},
      {kBase + "\\" + std::string(257, 'k'), K7Q_TEXT("Number"), 8, true},
  };
  for (const auto& c : cases) {
    Answer one, three;
    for (Answer* answer : {&one, &three}) {
      answer->size = c.room;
      // When no size is passed, the field keeps 0xFFFF in both answers and still compares equal.
      DWORD* const size = c.room == 0xFFFF ? nullptr : &answer->size;
      unsigned char* const data = c.withData ? answer->data : nullptr;
      // The address of the answer selects the way: the first is filled by the single call, the
      // second by opening, querying and closing.
      if (answer == &one) {
        answer->status = reg::RegistryGetValue(reg::kLocalMachine, Wide(c.path).View(), c.name, &answer->type, data, size);
        continue;
      }
      const Key key(c.path, reg::kKeyRead, false);
      // When the open fails, its status is the answer and the query is skipped, so type, size and
      // data keep their start values. The single call has to leave them alone in the same way.
      answer->status = key.Opened() ? reg::RegistryQueryValue(key.Handle(), c.name, &answer->type, data, size) : key.Status();
    }
    // Only agreement is checked here; the rows carry no expected status of their own.
    EXPECT_TRUE(one == three) << c.path.substr(0, 60) << ": one call answered " << one.status << ", the three "
                              << three.status;
  }
}

TEST(RegistryValues, GetValueSeesAWriteByEverySpellingOfThePathItReadBefore) {
  const Key key(kBase + "\\Spelled\\Path", reg::kKeyReadWrite);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("Number"), 1), reg::kRegistrySuccess);
  const std::string spellings[] = {kBase + "\\Spelled\\Path", kBase + "\\SPELLED\\path\\"};
  // A failed read becomes 0xFFFFFFFF, which none of the numbers written here equals, so a failure
  // cannot pass for a value.
  const auto read = [](const std::string& path) {
    DWORD number = 0, size = sizeof number;
    const LONG status = reg::RegistryGetValue(reg::kLocalMachine, Wide(path).View(), K7Q_TEXT("number"), nullptr,
                                              reinterpret_cast<unsigned char*>(&number), &size);
    return status == reg::kRegistrySuccess ? number : 0xFFFFFFFFu;
  };
  // Two rounds, because the first write meets a path read only before any change, while the second
  // meets one already read again after a change. The reads go from 1 to 2 and then from 2 to 3.
  for (const DWORD written : {2u, 3u}) {
    // Each spelling read twice, so that the second read may be answered from what the first saw.
    for (const std::string& path : spellings) EXPECT_EQ(read(path), read(path));
    // Written through the open handle and in another spelling of the name, so a result kept by
    // path or by spelling would be out of date here.
    ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("NUMBER"), written), reg::kRegistrySuccess);
    for (const std::string& path : spellings) EXPECT_EQ(read(path), written) << path;
    EXPECT_EQ(NumberOf(key.Handle(), K7Q_TEXT("Number")), written);
  }
}

TEST(RegistryValues, EachValueCallNeedsItsRight) {
  ASSERT_EQ(Key(kBase + "\\Rights", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  // Both handles are on the same key and differ only in their access, so a refusal comes from the
  // handle and not from the key.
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
  // Reads back through the other handle, which shows that the write-only handle's value reached
  // the shared key.
  EXPECT_EQ(NumberOf(readOnly.Handle(), K7Q_TEXT("n")), 1u);
}

// Enumeration and deletion.

using Names = std::vector<std::string>;

// Every name of a key, as RegistryEnumKey or RegistryEnumValue lists them.
Names KeyNames(reg::RegistryKey key) {
  Names names;
  // Room for a name of 256 units, the longest that creating accepts here, and its terminator.
  WCHAR name[257];
  DWORD length = 257;
  // The length is the room on entry and the name's length on return, so it is reset on each turn:
  // after "abc" it would be 3, too small even for "abc" again. Any status other than success ends
  // the list, so an error shows as missing names.
  for (DWORD index = 0; reg::RegistryEnumKey(key, index, name, &length) == reg::kRegistrySuccess; ++index, length = 257)
    names.push_back(Narrow(name));
  return names;
}

Names ValueNames(reg::RegistryKey key) {
  Names names;
  // Room for the longest value name, 16383 units, and its terminator.
  std::vector<WCHAR> name(16384);
  DWORD length = 16384;
  for (DWORD index = 0;
       reg::RegistryEnumValue(key, index, name.data(), &length, nullptr, nullptr, nullptr) == reg::kRegistrySuccess;
       ++index, length = 16384)
    names.push_back(Narrow(name.data()));
  return names;
}

TEST(RegistryEnumeration, ListsNamesInTheRegistrysOrderWithTheirFirstSpelling) {
  // The registry's order compares lower-cased code units: "_" (0x5F) before "A" (0x61 as "a"),
  // and units above 0xFF, whose bytes come low byte first, by their value.
  const Names listed = {"[", "_", "A", "a2", "ab", "b", "B1", "Z", "\u00C9", "\u00FF", "\u0101", "\u0100x", "\u3042"};
  // The same thirteen names out of order, so a listing in order of creation would not match. A
  // name that begins another comes first: U+0101 stands before U+0100 followed by "x", because
  // U+0100 lower-cases to U+0101.
  const Names created = {"b", "\u3042", "_", "\u0100x", "A", "Z", "a2", "\u00FF", "B1", "[", "\u0101", "ab", "\u00C9"};
  const Key key(kBase + "\\Order", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  for (const std::string& name : created) {
    // Each name is used for a value and for a subkey, so that one expected list serves both
    // enumerations.
    ASSERT_EQ(SetNumber(key.Handle(), Wide(name), 1), reg::kRegistrySuccess) << name;
    ASSERT_EQ(Key(kBase + "\\Order\\" + name, reg::kKeyReadWrite).Status(), reg::kRegistrySuccess) << name;
  }
  // Written again in another case: the first spelling stays.
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("a"), 2), reg::kRegistrySuccess);
  // Finds the existing "ab" and adds nothing, so the list of keys keeps its length and spelling.
  ASSERT_EQ(Key(kBase + "\\Order\\AB", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  EXPECT_EQ(KeyNames(key.Handle()), listed);

  // The default value, whose name is empty, comes first.
  ASSERT_EQ(SetNumber(key.Handle(), nullptr, 3), reg::kRegistrySuccess);
  // Only the values gain an entry; the keys were compared before this, and the default value is
  // not a subkey.
  Names withDefault = {""};
  withDefault.insert(withDefault.end(), listed.begin(), listed.end());
  EXPECT_EQ(ValueNames(key.Handle()), withDefault);
}

TEST(RegistryEnumeration, HandsOverNamesAndDataAsTheQueryDoes) {
  const Key key(kBase + "\\Handing", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("abc"), 7), reg::kRegistrySuccess);
  ASSERT_EQ(Key(kBase + "\\Handing\\abc", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);

  // The buffers start zeroed so that the checks after a failed call can tell whether anything was
  // written. The stored number 7 would put a 7 in the first data byte.
  WCHAR name[8] = {};
  unsigned char data[8] = {};
  // Three units hold "abc" but not its terminator.
  DWORD length = 3, type = 0, size = sizeof data;
  // A name buffer without room for the terminator: the length stays, the type and size are told.
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 0, name, &length, &type, data, &size), reg::kRegistryMoreData);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(type, reg::kRegistryNumber);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[0], 0);
  length = 3;
  EXPECT_EQ(reg::RegistryEnumKey(key.Handle(), 0, name, &length), reg::kRegistryMoreData);
  EXPECT_EQ(length, 3u);

  // The name fits and the data does not: the name is handed over.
  length = 4;
  // Four units hold the name and its terminator, while two bytes are too few for the four-byte
  // number. The length comes back as 3, without the terminator.
  size = 2;
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 0, name, &length, &type, data, &size), reg::kRegistryMoreData);
  EXPECT_EQ(Narrow(name), "abc");
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[0], 0);

  // No data buffer asks for the size; a buffer without a size is refused.
  length = 4;
  // As in the query, a null buffer makes even a size of 0 a success and returns the four bytes
  // needed.
  size = 0;
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 0, name, &length, nullptr, nullptr, &size), reg::kRegistrySuccess);
  EXPECT_EQ(size, 4u);
  // Set again because the successful call before it left 3 there, which would be too small for the
  // name.
  length = 4;
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 0, name, &length, nullptr, data, nullptr),
            reg::kRegistryInvalidParameter);
  // The name buffer and its length are both required, even when the caller asks for nothing else.
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 0, name, nullptr, nullptr, nullptr, nullptr),
            reg::kRegistryInvalidParameter);
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 0, nullptr, &length, nullptr, nullptr, nullptr),
            reg::kRegistryInvalidParameter);

  EXPECT_EQ(reg::RegistryEnumKey(key.Handle(), 0, name, nullptr), reg::kRegistryInvalidParameter);
  EXPECT_EQ(reg::RegistryEnumKey(key.Handle(), 0, nullptr, &length), reg::kRegistryInvalidParameter);

  // There is one value and one subkey, so index 1 is just past the end of both. The ample length
  // rules out a short buffer as the reason.
  length = 8;
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), 1, name, &length, nullptr, nullptr, nullptr), reg::kRegistryNoMoreItems);
  EXPECT_EQ(reg::RegistryEnumKey(key.Handle(), 1, name, &length), reg::kRegistryNoMoreItems);
}

TEST(RegistryEnumeration, ListsEveryTypeAndTheLongestNames) {
  const Key key(kBase + "\\Types", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  const std::string longestValue(16383, 'v');
  const std::string longestKey(255, 'k');
  // The rows stand in the registry's own order, because the loop below matches each index to the
  // row of the same position. A new row has to be placed where its lower-cased name sorts.
  const struct {
    std::string name;
    DWORD type;
    std::vector<unsigned char> data;
  } stored[] = {
      {"binary", reg::kRegistryBinary, {0x00, 0xFF, 0x10}},
      {"empty", reg::kRegistryBinary, {}},
      {"expand", reg::kRegistryExpandableText, {'%', 0, 'P', 0, '%', 0, 0, 0}},
      {"multi", 7, {'a', 0, 0, 0, 0, 0}},
      {"number", reg::kRegistryNumber, {1, 2, 3, 4}},
      {"qword", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"text", reg::kRegistryText, {'h', 0, 'i', 0, 0, 0}},
      {longestValue, reg::kRegistryText, {0, 0}},
  };
  // The row without data passes a length of 0, with which a null pointer from the empty vector is
  // accepted too.
  for (const auto& value : stored)
    ASSERT_EQ(reg::RegistrySetValue(key.Handle(), Wide(value.name), value.type, value.data.data(),
                                    static_cast<DWORD>(value.data.size())),
              reg::kRegistrySuccess)
        << value.name.substr(0, 20);
  ASSERT_EQ(Key(kBase + "\\Types\\" + longestKey, reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);

  std::vector<WCHAR> name(16384);
  for (DWORD index = 0; index < std::size(stored); ++index) {
    // Larger than the longest stored data, which is eight bytes. It is not initialised, so only
    // the reported number of bytes is compared.
    unsigned char data[16];
    DWORD length = 16384, type = 0, size = sizeof data;
    ASSERT_EQ(reg::RegistryEnumValue(key.Handle(), index, name.data(), &length, &type, data, &size),
              reg::kRegistrySuccess);
    const auto& value = stored[index];
    EXPECT_EQ(Narrow(name.data()), value.name);
    EXPECT_EQ(length, value.name.size());
    EXPECT_EQ(type, value.type) << value.name.substr(0, 20);
    EXPECT_EQ(std::vector<unsigned char>(data, data + size), value.data) << value.name.substr(0, 20);
  }
  // One unit short: the last row's name has 16383 units and needs another for the terminator.
  DWORD length = 16383;
  EXPECT_EQ(reg::RegistryEnumValue(key.Handle(), std::size(stored) - 1, name.data(), &length, nullptr, nullptr, nullptr),
            reg::kRegistryMoreData);
  EXPECT_EQ(KeyNames(key.Handle()), Names{longestKey});
}

TEST(RegistryEnumeration, EachCallNeedsItsRight) {
  const Key key(kBase + "\\ListRights", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("n"), 1), reg::kRegistrySuccess);
  ASSERT_EQ(Key(kBase + "\\ListRights\\sub", reg::kKeyReadWrite).Status(), reg::kRegistrySuccess);
  // Handles on one key with different rights. Listing values needs the query right and listing
  // subkeys the enumerate right, and neither stands in for the other.
  const Key setOnly(kBase + "\\ListRights", reg::kKeySetValue, false);
  const Key queryOnly(kBase + "\\ListRights", reg::kKeyQueryValue, false);
  const Key enumerateOnly(kBase + "\\ListRights", reg::kKeyEnumerateSubKeys, false);
  const Key readOnly(kBase + "\\ListRights", reg::kKeyRead, false);
  WCHAR name[8];
  // The length is fresh in each call, so the result of one handle cannot affect the next.
  const auto enumValue = [&](const Key& held) {
    DWORD length = 8;
    return reg::RegistryEnumValue(held.Handle(), 0, name, &length, nullptr, nullptr, nullptr);
  };
  const auto enumKey = [&](const Key& held) {
    DWORD length = 8;
    return reg::RegistryEnumKey(held.Handle(), 0, name, &length);
  };
  EXPECT_EQ(enumValue(setOnly), reg::kRegistryAccessDenied);
  EXPECT_EQ(enumKey(setOnly), reg::kRegistryAccessDenied);
  EXPECT_EQ(enumValue(queryOnly), reg::kRegistrySuccess);
  EXPECT_EQ(enumKey(queryOnly), reg::kRegistryAccessDenied);
  EXPECT_EQ(enumValue(enumerateOnly), reg::kRegistryAccessDenied);
  EXPECT_EQ(enumKey(enumerateOnly), reg::kRegistrySuccess);
  // The refused delete comes first, and the success on the next line shows that it left the value
  // in place. Both follow the listings, which need the value to exist.
  EXPECT_EQ(reg::RegistryDeleteValue(readOnly.Handle(), K7Q_TEXT("n")), reg::kRegistryAccessDenied);
  EXPECT_EQ(reg::RegistryDeleteValue(setOnly.Handle(), K7Q_TEXT("n")), reg::kRegistrySuccess);

  // A bare handle, because the test has to use it after closing it; a Key would close it once more
  // at its end.
  reg::RegistryKey closed{};
  ASSERT_EQ(reg::RegistryOpenKey(reg::kLocalMachine, Wide(kBase).GetString(), reg::kKeyReadWrite, &closed),
            reg::kRegistrySuccess);
  ASSERT_EQ(reg::RegistryCloseKey(closed), reg::kRegistrySuccess);
  DWORD length = 8;
  // A closed handle gives its own status, distinct from the one for a missing right.
  EXPECT_EQ(reg::RegistryEnumKey(closed, 0, name, &length), reg::kRegistryInvalidHandle);
  EXPECT_EQ(reg::RegistryDeleteValue(closed, K7Q_TEXT("n")), reg::kRegistryInvalidHandle);
}

TEST(RegistryDelete, DeletesOneValueByItsNameInAnyCase) {
  const Key key(kBase + "\\Delete", reg::kKeyReadWrite);
  ASSERT_EQ(key.Status(), reg::kRegistrySuccess);
  // The empty name stands for the default value, which is deleted separately further down.
  for (const WCHAR* name : {K7Q_TEXT("Kept"), K7Q_TEXT("Gone"), K7Q_TEXT("")})
    ASSERT_EQ(SetNumber(key.Handle(), name, 1), reg::kRegistrySuccess);
  EXPECT_EQ(NumberOf(key.Handle(), K7Q_TEXT("gone")), 1u);  // read once, so that a kept copy would show

  EXPECT_EQ(reg::RegistryDeleteValue(key.Handle(), K7Q_TEXT("GONE")), reg::kRegistrySuccess);
  DWORD size = 0;
  EXPECT_EQ(reg::RegistryQueryValue(key.Handle(), K7Q_TEXT("Gone"), nullptr, nullptr, &size), reg::kRegistryFileNotFound);
  // Deleting again reports that the name is missing instead of quietly succeeding.
  EXPECT_EQ(reg::RegistryDeleteValue(key.Handle(), K7Q_TEXT("Gone")), reg::kRegistryFileNotFound);
  EXPECT_EQ(ValueNames(key.Handle()), (Names{"", "Kept"}));

  // The null name is the default value's.
  EXPECT_EQ(reg::RegistryDeleteValue(key.Handle(), nullptr), reg::kRegistrySuccess);
  EXPECT_EQ(reg::RegistryDeleteValue(key.Handle(), K7Q_TEXT("")), reg::kRegistryFileNotFound);
  // Deleting by an overlong name finds nothing, whereas writing under such a name is refused as an
  // invalid parameter.
  EXPECT_EQ(reg::RegistryDeleteValue(key.Handle(), Wide(std::string(16384, 'v'))), reg::kRegistryFileNotFound);
  EXPECT_EQ(ValueNames(key.Handle()), Names{"Kept"});

  // Written again, a deleted name takes its new spelling.
  ASSERT_EQ(SetNumber(key.Handle(), K7Q_TEXT("gONE"), 2), reg::kRegistrySuccess);
  // The old spelling "Gone" is forgotten with the deleted value. The new one sorts before "Kept"
  // because lower-cased "g" precedes "k".
  EXPECT_EQ(ValueNames(key.Handle()), (Names{"gONE", "Kept"}));
}

}  // namespace
