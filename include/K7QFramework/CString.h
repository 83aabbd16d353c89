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

class CString {
 public:
  CString() = default;
  CString(const WCHAR* text) : text_(text ? k7q::WideView(text) : k7q::WideView()) {}
  CString(const WCHAR* text, int length) : text_(text, text && length > 0 ? static_cast<std::size_t>(length) : 0) {}
  // Narrow text is taken as UTF-8 (plain ASCII stays as it is).
  explicit CString(const char* narrow) : text_(narrow ? k7q::Utf8ToWide(narrow) : k7q::WideString()) {}
  explicit CString(k7q::WideView text) : text_(text) {}

  CString& operator=(const WCHAR* text) {
    text_ = text ? k7q::WideView(text) : k7q::WideView();
    return *this;
  }

  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(const WCHAR* text) {
    if (text) text_ += text;
    return *this;
  }
  CString& operator+=(WCHAR character) {
    text_.push_back(character);
    return *this;
  }

  friend CString operator+(const CString& left, const CString& right) { return CString(left) += right; }
  friend CString operator+(const CString& left, const WCHAR* right) { return CString(left) += right; }
  friend CString operator+(const WCHAR* left, const CString& right) { return CString(left) += right; }

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  const WCHAR* GetString() const { return text_.c_str(); }
  operator const WCHAR*() const { return text_.c_str(); }  // NOLINT: the terminated buffer, as hosts expect
  WCHAR GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
  k7q::WideView View() const { return text_; }

  // Lower-cases in place by simple one-to-one case mapping (ASCII, Latin, Greek, Cyrillic).
  CString& MakeLower() {
    for (WCHAR& c : text_) c = ToLower(c);
    return *this;
  }

  // Replaces every `from` by `to`; answers how many were replaced.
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

  // Position of the last `character`, or -1.
  int ReverseFind(WCHAR character) const {
    const std::size_t at = text_.rfind(character);
    return at == k7q::WideString::npos ? -1 : static_cast<int>(at);
  }

  // Position of the first occurrence of `text` from `start` on, or -1; empty text is found at start.
  int Find(const WCHAR* text, int start = 0) const {
    if (start < 0 || static_cast<std::size_t>(start) > text_.size()) return -1;
    const std::size_t at = text_.find(text ? k7q::WideView(text) : k7q::WideView(), static_cast<std::size_t>(start));
    return at == k7q::WideString::npos ? -1 : static_cast<int>(at);
  }

  // Ordinal comparison: negative, 0 (equal code unit for code unit) or positive.
  int Compare(const WCHAR* text) const {
    const int order = k7q::WideView(text_).compare(text ? k7q::WideView(text) : k7q::WideView());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }

  friend bool operator==(const CString& left, const CString& right) { return left.text_ == right.text_; }
  friend bool operator==(const CString& left, const WCHAR* right) { return left.Compare(right) == 0; }
  friend std::strong_ordering operator<=>(const CString& left, const CString& right) {
    return left.text_.compare(right.text_) <=> 0;
  }

  // Replaces the content by the formatted text. The format is checked against the argument
  // types when the call is compiled.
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
