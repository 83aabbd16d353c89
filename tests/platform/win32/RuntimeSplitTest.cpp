// SPDX-License-Identifier: MIT
// Our splitting rule against the C runtime's _wsplitpath, on generated paths that stay within
// the runtime's buffer limits.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <stdlib.h>

#include <random>
#include <string>

#include "support/WideText.h"

namespace {

// Deterministic: the engine's sequence is fixed by the standard, and only modulo is applied.
class PathGenerator {
 public:
  std::wstring Next() {
    std::wstring path;
    switch (Below(6)) {
      case 0: path += static_cast<wchar_t>(L'a' + Below(26)); path += L':'; break;
      case 1: path += static_cast<wchar_t>(L'A' + Below(26)); path += L':'; break;
      case 2: path += Separator(); path += Separator(); path += Segment(8); path += Separator(); path += Segment(8); break;
      default: break;
    }
    if (Below(3) == 0) path += Separator();
    const unsigned segments = Below(6);
    for (unsigned i = 0; i < segments; ++i) path += Segment(Below(4) == 0 ? 60 : 12) + Separator();
    path += Segment(Below(5) == 0 ? 60 : 16);
    // Every component stays within the runtime's limits when the whole path does.
    return path.size() <= 255 ? path : Next();
  }

 private:
  unsigned Below(unsigned bound) { return static_cast<unsigned>(engine_() % bound); }

  wchar_t Separator() { return Below(2) ? L'\\' : L'/'; }

  // Up to `longest` characters, empty ones included; dots, spaces, colons and non-ASCII text.
  std::wstring Segment(unsigned longest) {
    static constexpr wchar_t kCharacters[] = L"abcXYZ019 _-~..:\u00e9\u4e2d";
    std::wstring segment;
    for (unsigned length = Below(longest + 1); length > 0; --length)
      segment += kCharacters[Below(static_cast<unsigned>(std::size(kCharacters) - 1))];
    return segment;
  }

  std::mt19937 engine_{20240601u};
};

std::string Shown(const std::wstring& path) { return "'" + k7q::WideToUtf8(path) + "'"; }

TEST(RuntimeSplit, AgreesWithTheRuntimeOnGeneratedPaths) {
  PathGenerator generator;
  int disagreements = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::wstring path = generator.Next();
    wchar_t drive[_MAX_DRIVE], directory[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
    _wsplitpath(path.c_str(), drive, directory, name, extension);

    CString ourDrive, ourDirectory, ourName, ourExtension;
    K7QSplitPath(CString(path.c_str()), ourDrive, ourDirectory, ourName, ourExtension);
    const bool agree = ourDrive == drive && ourDirectory == directory && ourName == name && ourExtension == extension;
    if (!agree && ++disagreements <= 10) {
      ADD_FAILURE() << Shown(path) << "\n  runtime: " << Shown(drive) << " " << Shown(directory) << " " << Shown(name)
                    << " " << Shown(extension) << "\n  ours:    " << Shown(ourDrive.GetString()) << " "
                    << Shown(ourDirectory.GetString()) << " " << Shown(ourName.GetString()) << " "
                    << Shown(ourExtension.GetString());
    }
  }
  EXPECT_EQ(disagreements, 0);
}

}  // namespace
