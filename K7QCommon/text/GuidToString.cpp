// SPDX-License-Identifier: MIT
// K7QGuidToString: the 8-4-4-4-12 text form. The third group is lower case unlike the rest;
// callers compare these texts as they stand, so the mixed case stays.
#include <K7QCommon.h>

void K7QGuidToString(const GUID& guid, CString& text) {
  CString formatted;
  formatted.Format(K7Q_TEXT("%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X"), guid.Data1, guid.Data2, guid.Data3,
                   guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                   guid.Data4[6], guid.Data4[7]);
  text = formatted;
}
