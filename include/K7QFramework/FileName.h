// SPDX-License-Identifier: MIT
// Between the platform's own file names and the library's text, so that a host can hand the
// library a name it got elsewhere (its command line, a listing of its own) and open what the
// library returns.
#pragma once

#include <K7QFramework/CString.h>
#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <string>
#include <string_view>
#include <type_traits>

/// @file
/// @brief File names as the platform spells them (bytes on Linux, UTF-16 on Windows) to and
/// from `CString`.
///
/// Linux file names are bytes, mostly but not always UTF-8; the library's text is UTF-16. A
/// name's bytes that are valid UTF-8 become its characters; each byte that begins no valid
/// UTF-8 sequence (0x80 to 0xFF) becomes the lone low surrogate U+DC80 to U+DCFF, which no
/// valid UTF-8 gives, and every conversion back to a file name turns it into that byte again.
/// The library uses this same rule for every path it returns and every path it is given, so
/// `FileNameToText(argv[1])` names the directory the user typed, whatever its bytes, and
/// `TextToFileName` of a found path opens the file found. On Windows file names are UTF-16
/// already and both conversions copy the units as they are.
///
/// Such text is not valid UTF-16 for other software: show it with a replacement character
/// where that matters.

namespace k7q {

/// A file name as the platform spells it: `std::string` on Linux, `std::wstring` on Windows.
using FileName = std::basic_string<FileNameChar>;
/// A file name as the platform spells it, not owned.
using FileNameView = std::basic_string_view<FileNameChar>;

namespace detail {

// UTF-16 names need no conversion; byte names are decoded with the library's one rule for the
// bytes that are not UTF-8.
template <class Char>
void AppendNameUnits(std::basic_string_view<Char> name, WideString& wide) {
  if constexpr (std::is_same_v<Char, WCHAR>)
    wide.append(name);
  else
    DecodeUtf8(name, wide, StrayByteToUnit);
}

template <class Char>
std::basic_string<Char> NameFromUnits(WideView text) {
  if constexpr (std::is_same_v<Char, WCHAR>)
    return std::basic_string<Char>(text);
  else
    return WideToUtf8(text);
}

}  // namespace detail

/// @brief Appends the text of a platform file name to `wide`, so that one buffer serves many
/// names.
/// @param name the name, or a path, as the platform spells it.
/// @param wide the UTF-16 text is appended; nothing in it is changed.
inline void AppendFileNameToWide(FileNameView name, WideString& wide) { detail::AppendNameUnits(name, wide); }

/// @brief The text of a platform file name, as UTF-16 code units.
/// @param name the name, or a path, as the platform spells it.
/// @return Its text; on Linux a byte that is not UTF-8 as U+DC80 to U+DCFF.
inline WideString FileNameToWide(FileNameView name) {
  WideString wide;
  wide.reserve(name.size());
  AppendFileNameToWide(name, wide);
  return wide;
}

/// @brief The platform file name of a text, as UTF-16 code units.
/// @param text the text, such as a path the library returned.
/// @return The name as the platform spells it; on Linux UTF-8, with U+DC80 to U+DCFF as the
///         bytes 0x80 to 0xFF and any other lone surrogate as U+FFFD.
inline FileName WideToFileName(WideView text) { return detail::NameFromUnits<FileNameChar>(text); }

/// @brief The text of a platform file name, for the library's functions.
///
/// `K7QFindAllFile(k7q::FileNameToText(argv[1]), K7Q_TEXT(".wav"), files)` searches the
/// directory the user named, also when its name is not UTF-8.
/// @param name the name, or a path, as the platform spells it.
/// @return Its text; on Linux a byte that is not UTF-8 as U+DC80 to U+DCFF.
inline CString FileNameToText(FileNameView name) { return CString(WideView(FileNameToWide(name))); }

/// @brief The platform file name of a text, such as a path the library returned.
///
/// `std::ifstream(std::filesystem::path(k7q::TextToFileName(files[0])))` opens the first file
/// that `K7QFindAllFile` found, whatever the bytes of its name.
/// @param text the text.
/// @return The name as the platform spells it: the bytes that name the file on Linux, the same
///         UTF-16 units on Windows.
inline FileName TextToFileName(const CString& text) { return WideToFileName(text.View()); }

}  // namespace k7q
