// SPDX-License-Identifier: MIT
// A small host of K7QCommon: one call from each family, each checked. Exits 0 when every answer
// is what it should be, 1 otherwise.
//
// Given a directory (k7q_consumer DIRECTORY), it also finds the .txt files below it and opens
// each: the name is taken as the platform hands it over, so a Linux name that is not UTF-8
// works as well as any.
//
// The settings are written below SOFTWARE\<vendor>\Example\Consumer of the machine-wide store:
// the registry on Windows; on Linux the store file named by K7QCOMMON_REGISTRY, or the
// machine-wide one when that is not set.
#include <K7QCommon.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

int failures = 0;

void Report(const char* what, const CString& answer, bool good) {
  std::printf("%-20s %s%s\n", what, k7q::WideToUtf8(answer.View()).c_str(), good ? "" : "   <- unexpected");
  if (!good) ++failures;
}

// The directory named on the command line is present, holds .txt files, and each found path
// opens the file found.
void SearchDirectory(const k7q::FileNameChar* name) {
  const CString directory = k7q::FileNameToText(name);
  Report("directory present:", directory, K7QCanOpenFile(directory) == 1);
  std::vector<CString> files;
  const LONG count = K7QFindAllFile(directory, CString(K7Q_TEXT(".txt")), files);
  CString counted;
  counted.Format(K7Q_TEXT("%ld"), count);
  Report("text files found:", counted, count > 0);
  for (const CString& file : files) {
    const std::ifstream opened(std::filesystem::path(k7q::TextToFileName(file)));
    Report("found and opened:", file, opened.is_open());
  }
}

int Run(int argc, k7q::FileNameChar** argv) {
  if (argc > 1) SearchDirectory(argv[1]);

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

}  // namespace

// Windows hands over the arguments whole, as UTF-16, through wmain only (main's are in the ANSI
// code page); Linux hands over their bytes.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return Run(argc, argv); }
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
