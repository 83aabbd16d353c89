// SPDX-License-Identifier: MIT
// The four settings functions on a store file whose bytes the fuzzer chooses (the seeds are
// stores the library made, some with odd values put in by hand). Checked: reads never change the
// file; a write that answers 0 leaves it byte for byte as it was; a write that answers 1 reads
// back; a text read gives at most 127 characters.
#include <K7QCommon.h>

#include <fstream>
#include <string>

#include "support/FuzzCheck.h"
#include "support/ScratchStore.h"

using k7q::fuzz::Require;

namespace {

const WCHAR* const kLevel1 = K7Q_TEXT("Fuzz");
const WCHAR* const kLevel2 = K7Q_TEXT("Store");
const WCHAR* const kDeeper = K7Q_TEXT("Deeper");

void ReadEverything(const std::string& before, const std::filesystem::path& file) {
  for (const WCHAR* name : {K7Q_TEXT("Text"), K7Q_TEXT("Number"), K7Q_TEXT("Odd"), static_cast<const WCHAR*>(nullptr)}) {
    for (const WCHAR* level3 : {static_cast<const WCHAR*>(nullptr), kDeeper}) {
      CString text(K7Q_TEXT("unchanged"));
      if (K7QGetRegString(name, text, kLevel1, kLevel2, level3) == 1)
        Require(text.GetLength() <= 127, "a text read holds at most 127 characters");
      else
        Require(text == K7Q_TEXT("unchanged"), "a failed text read leaves the output alone");
      DWORD number = 7;
      K7QGetRegDWORD(name, number, kLevel1, kLevel2, level3);
    }
  }
  Require(FileBytes(file) == before, "reading never changes the store file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty file is a store not made yet; the first call makes it.
  if (size == 0) return 0;
  static ScratchStore scratch(MemoryFolder());
  const std::filesystem::path file = scratch.Next();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << bytes;

  ReadEverything(bytes, file);

  const std::string beforeWrite = FileBytes(file);
  if (K7QSetRegString(K7Q_TEXT("Text"), K7Q_TEXT("written"), kLevel1, kLevel2, nullptr) == 1) {
    CString text;
    Require(K7QGetRegString(K7Q_TEXT("Text"), text, kLevel1, kLevel2, nullptr) == 1 && text == K7Q_TEXT("written"),
            "a text written reads back");
  } else {
    Require(FileBytes(file) == beforeWrite, "a refused text write leaves the file as it was");
  }
  const std::string beforeNumber = FileBytes(file);
  if (K7QSetRegDWORD(K7Q_TEXT("Number"), 0xA1B2C3D4, kLevel1, kLevel2, kDeeper) == 1) {
    DWORD number = 0;
    Require(K7QGetRegDWORD(K7Q_TEXT("Number"), number, kLevel1, kLevel2, kDeeper) == 1 && number == 0xA1B2C3D4,
            "a number written reads back");
  } else {
    Require(FileBytes(file) == beforeNumber, "a refused number write leaves the file as it was");
  }
  return 0;
}
