// SPDX-License-Identifier: MIT
// The string class's formatting: a fixed set of format texts with fuzzed arguments, each integer
// conversion held to the C library's narrow printf as the oracle.
#include <K7QFramework/CString.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/FuzzCheck.h"

using k7q::fuzz::Require;

namespace {

using Case = std::function<void(FuzzedDataProvider&)>;

// Used where the expected text comes from the narrow snprintf; the string and character cases
// compare wide views directly.
std::string Narrow(const CString& text) { return k7q::WideToUtf8(text.View()); }

// `oracle` is the narrow printf text that must give the same characters for `value`; it differs
// from the wide text only where the length modifiers differ (l is 32-bit here, as on Windows).
template <class T, class FormatCall>
Case Integer(FormatCall format, const char* oracle) {
  // Captures by copy because the closure outlives this call inside the static table of Cases().
  // The copied oracle pointer stays valid because each one is a string literal.
  return [=](FuzzedDataProvider& in) {
    const T value = in.ConsumeIntegral<T>();
    // The target starts non-empty, so a Format that appended to the old text or left it in place
    // would fail the comparison.
    CString got(K7Q_TEXT("previous"));
    format(got, value);
    // The longest text in the table is 27 characters, from "[%-+25lld]". snprintf cuts at the
    // buffer's size, so a wider conversion needs a larger buffer or the comparison runs against a
    // shortened oracle.
    char expected[128];
    // Types narrower than int are promoted on the way through the variable arguments, and h or hh
    // cuts the value back: 70000 under %hd must print 4464 on both sides.
    std::snprintf(expected, sizeof expected, oracle, value);
    Require(Narrow(got) == expected, oracle);
  };
}

// A macro, because the wide text must be a literal given to K7Q_TEXT, inside a lambda that
// captures nothing. Use this form when the two printfs need different length modifiers, as with
// %ld against %d.
#define K7Q_INTEGER_AS(Type, text, oracle) \
  Integer<Type>([](CString& s, Type v) { s.Format(K7Q_TEXT(text), v); }, oracle)
// Fits only texts whose modifiers mean the same to both sides; ll is 64-bit in each, so %lld needs
// no separate oracle.
#define K7Q_INTEGER(Type, text) K7Q_INTEGER_AS(Type, text, text)

// What a %s conversion with this width and precision must give.
k7q::WideString Padded(k7q::WideView body, std::size_t width, int precision, bool leftAlign) {
  // Precision cuts before width pads, and -1 stands for no precision. With width 12 and precision
  // 5, "abcdefgh" becomes "abcde" and then gets seven spaces.
  if (precision >= 0 && body.size() > static_cast<std::size_t>(precision)) body = body.substr(0, static_cast<std::size_t>(precision));
  k7q::WideString out(body);
  // Width is a minimum, so longer text passes unchanged; the test also keeps the unsigned
  // subtraction from wrapping.
  if (out.size() < width) out.insert(leftAlign ? out.size() : 0, width - out.size(), WCHAR(' '));
  return out;
}

k7q::WideString Bracketed(const k7q::WideString& inner) {
  return k7q::WideString(1, WCHAR('[')) + inner + k7q::WideString(1, WCHAR(']'));
}

Case Texts() {
  return [](FuzzedDataProvider& in) {
    const CString text(k7q::WideView(k7q::Utf8ToWide(in.ConsumeRandomLengthString(300))));
    const WCHAR* pointer = text.GetString();  // ends at the first terminator, unlike the CString
    // For the units a, b, NUL, c, d, `whole` has five units and `terminated` has two. A CString
    // argument must format as the first, a pointer argument as the second.
    const k7q::WideView whole = text.View(), terminated(pointer);
    CString got;
    got.Format(K7Q_TEXT("%s"), text);
    Require(got.View() == whole, "%s of a string");
    got.Format(K7Q_TEXT("%s"), pointer);
    Require(got.View() == terminated, "%s of a pointer");
    got.Format(K7Q_TEXT("[%8s]"), text);
    Require(got.View() == Bracketed(Padded(whole, 8, -1, false)), "[%8s]");
    got.Format(K7Q_TEXT("[%-8s]"), pointer);
    Require(got.View() == Bracketed(Padded(terminated, 8, -1, true)), "[%-8s]");
    got.Format(K7Q_TEXT("[%.3s]"), text);
    Require(got.View() == Bracketed(Padded(whole, 0, 3, false)), "[%.3s]");
    got.Format(K7Q_TEXT("[%12.5s]"), text);
    Require(got.View() == Bracketed(Padded(whole, 12, 5, false)), "[%12.5s]");
    // At this point `got` holds the "[%12.5s]" result, so Format has to read its argument before
    // it overwrites the target.
    got.Format(K7Q_TEXT("%s%%%s"), got, pointer);  // the target as its own argument
    // The 14 is two brackets around exactly 12 units, since at most five units of text are kept
    // and then padded; the 1 is the percent sign. A two-unit pointer text gives 17. Another Format
    // placed before this step would change the 14.
    Require(got.GetLength() == 14 + 1 + static_cast<int>(terminated.size()), "%s%%%s with the target as argument");
  };
}

Case Characters() {
  return [](FuzzedDataProvider& in) {
    // Any 16-bit unit can come up, zero and lone surrogates included, so the checks below compare
    // wide units and not UTF-8.
    const auto c = static_cast<WCHAR>(in.ConsumeIntegral<std::uint16_t>());
    CString got;
    got.Format(K7Q_TEXT("%c"), c);
    // Built from a count and a unit, so that a zero unit still makes a string of length one; %c
    // must keep it too.
    Require(got.View() == k7q::WideString(1, c), "%c");
    got.Format(K7Q_TEXT("[%3c|%-3c]"), c, c);
    const k7q::WideString spaces(2, WCHAR(' ')), one(1, c);
    Require(got.View() == Bracketed(spaces + one + k7q::WideString(1, WCHAR('|')) + one + spaces), "[%3c|%-3c]");
  };
}

Case GuidText() {
  return [](FuzzedDataProvider& in) {
    const auto data1 = in.ConsumeIntegral<std::uint32_t>();
    const auto data2 = in.ConsumeIntegral<std::uint16_t>(), data3 = in.ConsumeIntegral<std::uint16_t>();
    unsigned char data4[8];
    for (unsigned char& byte : data4) byte = in.ConsumeIntegral<unsigned char>();
    CString got;
    // The third group is lower case and the others upper, the mixed form K7QGuidToString promises.
    // The l of the first group reads a 32-bit argument here, so the oracle below drops it.
    got.Format(K7Q_TEXT("%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X"), data1, data2, data3, data4[0], data4[1],
               data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    Require(Narrow(got) == expected, "the GUID text format");
  };
}

const std::vector<Case>& Cases() {
  // Built on the first input and kept for the whole run. Inputs select entries by index within the
  // table's size, so adding, removing or moving an entry changes which cases a saved input runs.
  static const std::vector<Case> cases = {
      K7Q_INTEGER(std::int32_t, "%d"),
      K7Q_INTEGER(std::int32_t, "%i"),
      K7Q_INTEGER(std::int32_t, "[%6d]"),
      K7Q_INTEGER(std::int32_t, "[%-6d]"),
      K7Q_INTEGER(std::int32_t, "[%06d]"),
      K7Q_INTEGER(std::int32_t, "[%+d]"),
      K7Q_INTEGER(std::int32_t, "[% d]"),
      K7Q_INTEGER(std::int32_t, "[%+05d]"),
      K7Q_INTEGER(std::int32_t, "[%.4d]"),
      K7Q_INTEGER(std::int32_t, "[%9.4d]"),
      K7Q_INTEGER(std::int32_t, "[%-9.4d]"),
      K7Q_INTEGER(std::int32_t, "[%09.4d]"),
      K7Q_INTEGER(std::int32_t, "[%.0d]"),
      K7Q_INTEGER(std::int32_t, "%x"),
      K7Q_INTEGER(std::uint32_t, "%u"),
      K7Q_INTEGER(std::uint32_t, "%X"),
      K7Q_INTEGER(std::uint32_t, "%#x"),
      K7Q_INTEGER(std::uint32_t, "%#X"),
      K7Q_INTEGER(std::uint32_t, "%08X"),
      K7Q_INTEGER(std::uint32_t, "%#010x"),
      K7Q_INTEGER(std::uint32_t, "%o"),
      K7Q_INTEGER(std::uint32_t, "%#o"),
      K7Q_INTEGER(std::uint32_t, "[%#.0o]"),
      K7Q_INTEGER(std::uint32_t, "[%.0x]"),
      K7Q_INTEGER_AS(LONG, "%ld", "%d"),
      K7Q_INTEGER_AS(LONG, "[%8li]", "[%8i]"),
      K7Q_INTEGER_AS(DWORD, "%lu", "%u"),
      K7Q_INTEGER_AS(DWORD, "%08lX", "%08X"),
      K7Q_INTEGER(std::int64_t, "%lld"),
      K7Q_INTEGER(std::int64_t, "[%-+25lld]"),
      K7Q_INTEGER(std::uint64_t, "%llu"),
      K7Q_INTEGER(std::uint64_t, "%#llX"),
      K7Q_INTEGER(std::uint64_t, "%llo"),
      K7Q_INTEGER(std::int16_t, "[%6hd]"),
      K7Q_INTEGER(std::int16_t, "%hx"),
      K7Q_INTEGER(std::int32_t, "%hd"),
      K7Q_INTEGER(std::int32_t, "%hu"),
      K7Q_INTEGER(std::int32_t, "%hhd"),
      K7Q_INTEGER(std::int32_t, "%hhx"),
      K7Q_INTEGER(std::uint8_t, "%hhu"),
      K7Q_INTEGER(std::uint8_t, "%02hhX"),
      K7Q_INTEGER(std::int32_t, "100%% of %d is %%d"),
      Texts(),
      Characters(),
      GuidText(),
  };
  return cases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Each pass of the loop takes at least one byte to choose its case, so the loop ends. A case
  // that runs out of bytes still runs, on the provider's fallback values.
  const auto& cases = Cases();
  while (in.remaining_bytes() > 0) cases[in.ConsumeIntegralInRange<std::size_t>(0, cases.size() - 1)](in);
  return 0;
}
