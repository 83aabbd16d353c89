// SPDX-License-Identifier: MIT
// Built by the suite once per case: the fitting call must compile, every other must not.
#include <K7QFramework/CString.h>

#include <cstdint>

void Probe(CString& text, const CString& word, std::uint64_t wide) {
  (void)word;
  (void)wide;
#if defined(K7Q_PROBE_FITS)
  text.Format(K7Q_TEXT("%s %d %08lX %lld"), word, 1, std::uint32_t{2}, wide);
#elif defined(K7Q_PROBE_TEXT_FOR_INTEGER)
  text.Format(K7Q_TEXT("%d"), word);
#elif defined(K7Q_PROBE_INTEGER_FOR_TEXT)
  text.Format(K7Q_TEXT("%s"), 1);
#elif defined(K7Q_PROBE_WIDE_INTEGER_FOR_LONG)
  text.Format(K7Q_TEXT("%08lX"), wide);
#elif defined(K7Q_PROBE_MISSING_ARGUMENT)
  text.Format(K7Q_TEXT("%s-%s"), word);
#elif defined(K7Q_PROBE_EXTRA_ARGUMENT)
  text.Format(K7Q_TEXT("%d"), 1, 2);
#elif defined(K7Q_PROBE_UNKNOWN_CONVERSION)
  text.Format(K7Q_TEXT("%q"), 1);
#endif
}
