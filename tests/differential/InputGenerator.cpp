// SPDX-License-Identifier: MIT
#include "differential/InputGenerator.h"

namespace k7q::differential {
namespace {

const WCHAR kLetters[] = K7Q_TEXT("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
const WCHAR kPunctuation[] = K7Q_TEXT(" -_~.:$#%*?'\"<>|,;=+!@&()[]{}");
// Letters with a case pair in the string class's lower-casing, and some without one.
const char16_t kNonAscii[] = {0x00C9, 0x00E9, 0x00C4, 0x00E4, 0x0178, 0x00FF, 0x0100, 0x0101, 0x0130, 0x0131,
                              0x03A3, 0x03C3, 0x0414, 0x0434, 0x0401, 0x0451, 0x00DF, 0x00D7, 0x65E5, 0x672C,
                              0xFF21, 0xFF41, 0x2126, 0x212A, 0xFFFD, 0x00A0};

template <std::size_t N>
WCHAR Pick(InputGenerator& random, const WCHAR (&text)[N]) {
  return text[random.Below(N - 1)];
}

}  // namespace

InputGenerator::InputGenerator(std::uint64_t seed, std::uint64_t index) : state_(seed ^ (index * 0xD1B54A32D192ED03ull)) {
  Next();
}

// SplitMix64: small, fast and the same everywhere.
std::uint64_t InputGenerator::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::size_t InputGenerator::Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound); }

bool InputGenerator::Chance(unsigned percent) { return Below(100) < percent; }

WCHAR InputGenerator::Character() {
  const std::size_t roll = Below(1000);
  if (roll < 700) return Pick(*this, kLetters);
  if (roll < 880) return roll < 800 ? WCHAR('.') : Pick(*this, kPunctuation);
  if (roll < 960) return static_cast<WCHAR>(kNonAscii[Below(sizeof(kNonAscii) / sizeof(kNonAscii[0]))]);
  if (roll < 990) return roll % 2 ? WCHAR('\\') : WCHAR('/');
  if (roll < 997) return static_cast<WCHAR>(0xD800 + Below(0x800));  // a surrogate, paired or not
  return WCHAR(0);
}

WideString InputGenerator::Component(std::size_t length) {
  WideString component;
  for (std::size_t i = 0; i < length; ++i) component.push_back(Character());
  if (Chance(30)) {
    component.push_back('.');
    const std::size_t extension = Below(5);
    for (std::size_t i = 0; i < extension; ++i) component.push_back(Pick(*this, kLetters));
  }
  return component;
}

WideString InputGenerator::Separator() {
  static const WCHAR* const kSeparators[] = {K7Q_TEXT("\\"), K7Q_TEXT("/"), K7Q_TEXT("\\\\"), K7Q_TEXT("/\\"),
                                             K7Q_TEXT("\\"), K7Q_TEXT("/")};
  return kSeparators[Below(sizeof(kSeparators) / sizeof(kSeparators[0]))];
}

namespace {

WCHAR OtherCase(WCHAR c) {
  if (c >= 'a' && c <= 'z') return static_cast<WCHAR>(c - 0x20);
  if (c >= 'A' && c <= 'Z') return static_cast<WCHAR>(c + 0x20);
  return c;
}

}  // namespace

std::vector<WideString> InputGenerator::DirectoriesAround(const WideString& directory) {
  std::vector<WideString> list;
  const std::size_t entries = Below(6);
  for (std::size_t i = 0; i < entries; ++i) {
    WideString entry;
    switch (Below(6)) {
      case 0: {  // an ancestor: cut at a separator
        const std::size_t cut = directory.find_last_of(K7Q_TEXT("\\/"), Below(directory.size() + 1));
        entry = directory.substr(0, cut == WideString::npos ? 0 : cut + Below(2));
        break;
      }
      case 1:  // a descendant
        entry = directory + Separator() + Component(1 + Below(8));
        break;
      case 2:  // a look-alike that only shares the first characters
        entry = directory + Component(1 + Below(3));
        break;
      case 3:  // a stranger
        entry = Path();
        break;
      default:  // the same directory, written another way
        entry = directory;
        break;
    }
    const bool recased = Chance(40);
    for (WCHAR& c : entry) {
      if ((c == '\\' || c == '/') && Chance(20)) c = c == '/' ? WCHAR('\\') : WCHAR('/');
      if (recased && Chance(15)) c = OtherCase(c);
    }
    if (Chance(20)) entry += Separator();
    list.push_back(entry);
  }
  return list;
}

GUID InputGenerator::Guid() {
  GUID guid{};
  const auto field = [this](std::uint64_t all) { return Chance(20) ? (Chance(50) ? 0 : all) : Next() & all; };
  guid.Data1 = static_cast<std::uint32_t>(field(0xFFFFFFFF));
  guid.Data2 = static_cast<std::uint16_t>(field(0xFFFF));
  guid.Data3 = static_cast<std::uint16_t>(field(0xFFFF));
  for (unsigned char& byte : guid.Data4) byte = static_cast<unsigned char>(field(0xFF));
  return guid;
}

WideString InputGenerator::TextBuffer() {
  WideString text;
  const std::size_t length = Chance(90) ? Below(40) : Below(3000);
  for (std::size_t i = 0; i < length; ++i) text.push_back(Character());
  return text;
}

WideString InputGenerator::Path() {
  static const WCHAR* const kPrefixes[] = {K7Q_TEXT(""),       K7Q_TEXT("c:"),    K7Q_TEXT("D:"),
                                           K7Q_TEXT("\\\\server\\share"), K7Q_TEXT("//server/share"),
                                           K7Q_TEXT("\\\\?\\c:"), K7Q_TEXT("\\\\.\\"), K7Q_TEXT("."),
                                           K7Q_TEXT(".."),     K7Q_TEXT(":"),     K7Q_TEXT("1:"),
                                           K7Q_TEXT("c"),      K7Q_TEXT("~")};
  // Lengths around the splitting limits of the platform's runtime (256 with the terminator).
  static const std::size_t kLongLengths[] = {254, 255, 256, 257, 300, 1000, 5000};
  WideString path = kPrefixes[Below(sizeof(kPrefixes) / sizeof(kPrefixes[0]))];
  if (Chance(60)) path += Separator();
  const std::size_t components = Chance(90) ? Below(6) : Below(40);
  for (std::size_t i = 0; i < components; ++i) {
    if (i > 0) path += Separator();
    const std::size_t length = Chance(97) ? Below(13) : kLongLengths[Below(sizeof(kLongLengths) / sizeof(kLongLengths[0]))];
    path += Component(length);
  }
  if (Chance(25)) path += Separator();
  return path;
}

}  // namespace k7q::differential
