// SPDX-License-Identifier: MIT
// CString: the library's wide-character string, UTF-16 code units of the target's WCHAR.
// Header-only, so that a host and the library share one definition and the library exports
// no class. Positions and lengths are counted in code units, as ints.
#pragma once

#include <K7QFramework/FormatText.h>
#include <K7QFramework/Utf8.h>

#include <compare>
#include <cstddef>
#include <type_traits>
#include <utility>

/// @file
/// @brief `CString`, the wide string of every text the functions take and give.

/// @brief The library's wide string: UTF-16 code units of `WCHAR`, owned and copied by value.
///
/// Every text that a function of `K7QCommon.h` takes or gives is a `CString`; lists of them are
/// `std::vector<CString>`, in order, which the functions append to and never clear. The class is
/// defined in this header only, so a host and the library share one definition and the module
/// exports no class. Positions and lengths are counted in code units, as `int`. A copy is a copy
/// (no sharing between objects), so two threads may use two copies freely; one object may be
/// read by several threads at once, but not read while another thread changes it. Out of memory,
/// it throws `std::bad_alloc`, as `std::basic_string` does.
///
/// On Linux, a text the library made from a file name that is not UTF-8 holds lone surrogates
/// (see K7QFramework/FileName.h); every conversion of the library turns them back into bytes.
class CString {
 public:
  /// An empty string.
  CString() = default;
  /// A copy of wide text.
  /// @param text terminated wide text; null gives an empty string.
  CString(const WCHAR* text) : text_(text ? k7q::WideView(text) : k7q::WideView()) {}
  /// A copy of the first code units of a buffer, terminators among them included.
  /// @param text   the buffer; null gives an empty string.
  /// @param length how many code units to copy; 0 or less gives an empty string.
  CString(const WCHAR* text, int length) : text_(text, text && length > 0 ? static_cast<std::size_t>(length) : 0) {}
  /// Narrow text taken as UTF-8 (plain ASCII stays as it is); for file names use
  /// k7q::FileNameToText.
  /// @param narrow terminated UTF-8 text, each malformed sequence becoming U+FFFD; null gives
  ///               an empty string.
  explicit CString(const char* narrow) : text_(narrow ? k7q::Utf8ToWide(narrow) : k7q::WideString()) {}
  /// A copy of code units.
  /// @param text the code units, terminators among them included.
  explicit CString(k7q::WideView text) : text_(text) {}

  /// Replaces the content by a copy of wide text.
  /// @param text terminated wide text; null empties the string.
  /// @return This string.
  CString& operator=(const WCHAR* text) {
    text_ = text ? k7q::WideView(text) : k7q::WideView();
    return *this;
  }

  /// Appends a string.
  /// @param other the text to append; it may be this string itself.
  /// @return This string.
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  /// Appends wide text.
  /// @param text terminated wide text; null appends nothing.
  /// @return This string.
  CString& operator+=(const WCHAR* text) {
    if (text) text_ += text;
    return *this;
  }
  /// Appends one code unit.
  /// @param character the code unit.
  /// @return This string.
  CString& operator+=(WCHAR character) {
    text_.push_back(character);
    return *this;
  }

  /// Joins two strings.
  /// @param left  the first part.
  /// @param right the second part.
  /// @return A new string, `left` followed by `right`.
  friend CString operator+(const CString& left, const CString& right) { return CString(left) += right; }
  /// Joins a string and wide text.
  /// @param left  the first part.
  /// @param right terminated wide text; null adds nothing.
  /// @return A new string, `left` followed by `right`.
  friend CString operator+(const CString& left, const WCHAR* right) { return CString(left) += right; }
  /// Joins wide text and a string.
  /// @param left  terminated wide text; null adds nothing.
  /// @param right the second part.
  /// @return A new string, `left` followed by `right`.
  friend CString operator+(const WCHAR* left, const CString& right) { return CString(left) += right; }

  /// The length.
  /// @return The number of code units (not characters: one outside the BMP takes two).
  int GetLength() const { return static_cast<int>(text_.size()); }
  /// Whether the string is empty.
  /// @return `true` when it holds no code unit.
  bool IsEmpty() const { return text_.empty(); }
  /// Removes every code unit.
  void Empty() { text_.clear(); }
  /// The text as a terminated buffer.
  /// @return The buffer, valid until the string is next changed or destroyed.
  const WCHAR* GetString() const { return text_.c_str(); }
  /// The text as a terminated buffer, so that a `CString` passes where wide text is asked.
  /// @return The buffer, as `GetString` gives it.
  operator const WCHAR*() const { return text_.c_str(); }  // NOLINT: the terminated buffer, as hosts expect
  /// One code unit.
  /// @param index its position, from 0; outside 0 to `GetLength() - 1` throws
  ///              `std::out_of_range`.
  /// @return The code unit.
  WCHAR GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
  /// The text as a view.
  /// @return The code units, valid until the string is next changed or destroyed.
  k7q::WideView View() const { return text_; }

  /// Lower-cases in place by simple one-to-one case mapping of ASCII, Latin-1, Latin
  /// Extended-A, Greek and Cyrillic capitals; every other code unit stays.
  /// @return This string.
  CString& MakeLower() {
    for (WCHAR& c : text_) c = ToLower(c);
    return *this;
  }

  /// Replaces every occurrence of one code unit by another, in place.
  /// @param from the code unit to replace.
  /// @param to   the code unit to put in its place.
  /// @return How many were replaced; 0 when `from` equals `to`.
  int Replace(WCHAR from, WCHAR to) {
    int count = 0;
    if (from == to) return 0;
    for (WCHAR& c : text_) {
      if (c == from) {
        c = to;
        ++count;
      }
    }
    return count;
  }

  /// Finds a code unit from the end.
  /// @param character the code unit.
  /// @return The position of its last occurrence, or -1.
  int ReverseFind(WCHAR character) const {
    const std::size_t at = text_.rfind(character);
    return at == k7q::WideString::npos ? -1 : static_cast<int>(at);
  }

  /// Finds a text.
  /// @param text  terminated wide text; empty or null text is found at `start`.
  /// @param start the position to search from.
  /// @return The position of the first occurrence at or after `start`, or -1 (also for a
  ///         `start` outside 0 to `GetLength()`).
  int Find(const WCHAR* text, int start = 0) const {
    if (start < 0 || static_cast<std::size_t>(start) > text_.size()) return -1;
    const std::size_t at = text_.find(text ? k7q::WideView(text) : k7q::WideView(), static_cast<std::size_t>(start));
    return at == k7q::WideString::npos ? -1 : static_cast<int>(at);
  }

  /// Compares ordinally, code unit by code unit.
  /// @param text terminated wide text; null compares as empty.
  /// @return -1 when this string sorts first, 0 when the two are equal, 1 otherwise.
  int Compare(const WCHAR* text) const {
    const int order = k7q::WideView(text_).compare(text ? k7q::WideView(text) : k7q::WideView());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }

  /// Equality, code unit for code unit.
  /// @param left  one string.
  /// @param right the other.
  /// @return Whether they are equal.
  friend bool operator==(const CString& left, const CString& right) { return left.text_ == right.text_; }
  /// Equality with wide text, code unit for code unit.
  /// @param left  the string.
  /// @param right terminated wide text; null is empty.
  /// @return Whether they are equal.
  friend bool operator==(const CString& left, const WCHAR* right) { return left.Compare(right) == 0; }
  /// Ordinal order, code unit by code unit, so that strings sort and serve as keys.
  /// @param left  one string.
  /// @param right the other.
  /// @return Their order.
  friend std::strong_ordering operator<=>(const CString& left, const CString& right) {
    return left.text_.compare(right.text_) <=> 0;
  }

  /// @brief Replaces the content by the formatted text, printf style.
  ///
  /// Conversions `%d %i %u %x %X %o %c %s %%` with the flags `- + space 0 #`, a width, a
  /// precision and the length modifiers `hh h l ll`; integers without `ll` are 32-bit at most,
  /// `%s` takes wide text or a `CString`, `%c` one wide character. The format is checked
  /// against the argument types when the call is compiled: one that does not fit does not
  /// build. An argument may be the string itself.
  /// @param format the format, a wide literal.
  /// @param args   the values, one for each conversion.
  template <class... Args>
  void Format(k7q::format::CheckedText<std::type_identity_t<Args>...> format, const Args&... args) {
    const k7q::format::Argument packed[] = {ToArgument(args)..., k7q::format::Argument{}};
    k7q::WideString formatted;
    k7q::format::Render(formatted, format.get(), packed);
    text_ = std::move(formatted);
  }

 private:
  static WCHAR ToLower(WCHAR c) {
    const auto u = static_cast<char16_t>(c);
    char16_t lower = u;
    if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) || (u >= 0x391 && u <= 0x3AB && u != 0x3A2) ||
        (u >= 0x410 && u <= 0x42F))
      lower = static_cast<char16_t>(u + 0x20);
    else if (u >= 0x400 && u <= 0x40F)
      lower = static_cast<char16_t>(u + 0x50);
    else if (((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) && u % 2 == 0)
      lower = static_cast<char16_t>(u + 1);
    else if (((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) && u % 2 == 1)
      lower = static_cast<char16_t>(u + 1);
    else if (u == 0x178)
      lower = 0xFF;
    return static_cast<WCHAR>(lower);
  }

  template <class T>
  static k7q::format::Argument ToArgument(const T& value) {
    k7q::format::Argument arg;
    if constexpr (std::is_same_v<T, CString>) {
      arg.isText = true;
      arg.text = value.View();
    } else if constexpr (std::is_pointer_v<std::decay_t<T>>) {
      static constexpr WCHAR kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
      arg.isText = true;
      arg.text = value ? k7q::WideView(value) : k7q::WideView(kNull);
    } else {
      arg.isSigned = std::is_signed_v<T>;
      arg.bits = arg.isSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                              : static_cast<std::uint64_t>(value);
    }
    return arg;
  }

  k7q::WideString text_;
};
