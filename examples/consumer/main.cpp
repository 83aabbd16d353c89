// SPDX-License-Identifier: MIT
// A small host of K7QCommon: one call from each family, each checked. Exits 0 when every answer
// is what it should be, 1 otherwise.
//
// The settings are written below SOFTWARE\<vendor>\Example\Consumer of the machine-wide store:
// the registry on Windows; on Linux the store file named by K7QCOMMON_REGISTRY, or the
// machine-wide one when that is not set.
#include <K7QCommon.h>

#include <cstdio>

namespace {

int failures = 0;

void Report(const char* what, const CString& answer, bool good) {
  std::printf("%-20s %s%s\n", what, k7q::WideToUtf8(answer.View()).c_str(), good ? "" : "   <- unexpected");
  if (!good) ++failures;
}

}  // namespace

int main() {
  // Paths and files: the folder and the file name of a path.
  CString folder, fileName;
  K7QSplitPath(CString(K7Q_TEXT("c:\\data\\clip.avi")), folder, fileName);
  Report("split folder:", folder, folder == K7Q_TEXT("c:\\data\\"));
  Report("split file name:", fileName, fileName == K7Q_TEXT("clip.avi"));

  // Settings: a text value written and read back.
  const WCHAR* const level1 = K7Q_TEXT("Example");
  const WCHAR* const level2 = K7Q_TEXT("Consumer");
  const int written = K7QSetRegString(K7Q_TEXT("Greeting"), K7Q_TEXT("hello from the consumer"), level1, level2, nullptr);
  CString greeting;
  const int read = K7QGetRegString(K7Q_TEXT("Greeting"), greeting, level1, level2, nullptr);
  Report("setting read back:", greeting,
         written == 1 && read == 1 && greeting == K7Q_TEXT("hello from the consumer"));

  // Processor information: the vendor identification, 12 characters on x86-64 processors.
  const CString vendor = K7QCPUGetVID();
  Report("processor vendor:", vendor, vendor.GetLength() == 12);

  // Text helpers: the text form of a GUID.
  const GUID guid{0x00000001, 0x0002, 0x00ab, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xff}};
  CString guidText;
  K7QGuidToString(guid, guidText);
  Report("GUID text:", guidText, guidText == K7Q_TEXT("00000001-0002-00ab-0001-0203040506FF"));

  return failures == 0 ? 0 : 1;
}
