// SPDX-License-Identifier: MIT
// The DLL's version record and manifest, read back the way Windows reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <K7QCommonVersion.h>
#include <K7QFramework/Utf8.h>

#include <string>
#include <vector>

namespace {

// The built DLL, beside this program.
std::wstring ModuleFile() {
  std::wstring path(MAX_PATH, L'\0');
  // The call returns the length without the terminator, so this cuts the buffer down to the path
  // itself.
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1) + k7q::Utf8ToWide(K7Q_MODULE_PATH);
}

class VersionRecord : public testing::Test {
 protected:
  // Reads the record anew for each test; a fatal failure here keeps the test body from running on
  // an empty one.
  void SetUp() override {
    const DWORD size = GetFileVersionInfoSizeW(ModuleFile().c_str(), nullptr);
    ASSERT_NE(size, 0u) << "no version record, error " << GetLastError();
    record_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(ModuleFile().c_str(), 0, size, record_.data()));
  }

  // The block at `key`, or null.
  const void* Query(const std::wstring& key, UINT* length = nullptr) {
    // The block found lies inside record_, so it is not freed and lasts no longer than the
    // fixture.
    void* block = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(record_.data(), key.c_str(), &block, &size)) return nullptr;
    if (length) *length = size;
    return block;
  }

  std::string Text(const wchar_t* name) {
    // The key joins language 0804 and code page 03a8, both in hexadecimal; 0x03a8 is 936, the pair
    // the Translation test expects.
    const void* text = Query(std::wstring(L"\\StringFileInfo\\080403a8\\") + name);
    return text ? k7q::WideToUtf8(static_cast<const wchar_t*>(text)) : "(missing)";
  }

 private:
  std::vector<unsigned char> record_;
};

// The version the header gives, as the record's two double words hold it.
constexpr DWORD kVersionHigh = (K7QCOMMON_VERSION_MAJOR << 16) | K7QCOMMON_VERSION_MINOR;
// The patch number takes the high word and the fourth part stays zero: patch 5 gives 0x00050000,
// in step with the ".0" that ends the FileVersion string.
constexpr DWORD kVersionLow = K7QCOMMON_VERSION_PATCH << 16;

TEST_F(VersionRecord, FixedPartNamesTheVersionOfTheHeader) {
  UINT length = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
  ASSERT_NE(fixed, nullptr);
  // Fatal, because the fields read below must lie within the block.
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, kVersionHigh);
  EXPECT_EQ(fixed->dwFileVersionLS, kVersionLow);
  EXPECT_EQ(fixed->dwProductVersionMS, kVersionHigh);
  EXPECT_EQ(fixed->dwProductVersionLS, kVersionLow);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionRecord, StringsAreForSimplifiedChineseInCodePage936) {
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  // Exactly one pair of language and code page, which also keeps both reads below inside the
  // block.
  ASSERT_EQ(length, 2 * sizeof(WORD));
  EXPECT_EQ(translation[0], 0x0804);
  EXPECT_EQ(translation[1], 936);

  EXPECT_EQ(Text(L"FileVersion"), K7QCOMMON_VERSION ".0");
  EXPECT_EQ(Text(L"ProductVersion"), "Internal build");
  // Their wording is left open; a string that is absent or empty fails.
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"LegalCopyright", L"ProductName"}) {
    const std::string text = Text(name);
    EXPECT_TRUE(text != "(missing)" && !text.empty()) << k7q::WideToUtf8(name);
  }
}

TEST(Manifest, AsksForTheInvokersLevelAndDeclaresDpiAwareness) {
  // Mapped as data, the DLL gives up its resources without its entry point being run.
  const HMODULE module = LoadLibraryExW(ModuleFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  // A DLL's manifest conventionally has resource number 2, a program's number 1.
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(2), RT_MANIFEST);
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(loaded, nullptr);
  // Copied before FreeLibrary, since the locked pointer leads into the mapped module. The size is
  // passed because resource data need not end in a zero.
  const std::string manifest(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
  FreeLibrary(module);

  EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"), std::string::npos)
      << manifest;
  // Matches from the end of the opening tag, so attributes on that tag do not matter.
  EXPECT_NE(manifest.find(R"(>true</dpiAware>)"), std::string::npos) << manifest;
}

}  // namespace
