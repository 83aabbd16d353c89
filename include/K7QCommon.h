// K7QCommon: general-purpose helpers shared by the programs of the product family.
// This is the one header a host includes; it brings in the string class and the platform
// types that the functions take and give.
#pragma once

#include <K7QCommonVersion.h>
#include <K7QFramework/CString.h>
#include <K7QFramework/PlatformTypes.h>

#include <vector>

// Paths and files ------------------------------------------------------------------------

// Splits a path into folder (drive and directory) and file name (name and extension).
K7QCOMMON_API void K7QSplitPath(const CString& path, CString& folder, CString& fileName);
// Splits a path into folder, title (name without extension) and extension.
K7QCOMMON_API void K7QSplitPath(const CString& path, CString& folder, CString& title, CString& extension);
// Splits a path into drive, directory, title and extension.
K7QCOMMON_API void K7QSplitPath(const CString& path, CString& drive, CString& directory, CString& title,
                                CString& extension);

// 1 when a listed directory lies inside `directory` or equals it, -1 when `directory` lies
// inside a listed one, 0 otherwise.
K7QCOMMON_API LONG K7QDirRelation(const std::vector<CString>& directories, const CString& directory);

// Appends the full path of every file with `extension` (".wav") below `directory` to `files`;
// answers the number of strings in `files` afterwards.
K7QCOMMON_API LONG K7QFindAllFile(const CString& directory, const CString& extension, std::vector<CString>& files);
// The same below each of `directories`, searching a nested directory only once.
K7QCOMMON_API LONG K7QFindAllFile(const std::vector<CString>& directories, const CString& extension,
                                  std::vector<CString>& files);

// 1 when at least one file-system entry matches `path` (wildcards allowed), else 0.
K7QCOMMON_API int K7QCanOpenFile(const CString& path);
// Shows the system's text for the calling thread's last error to the user.
K7QCOMMON_API void K7QParseFileError();

// Machine-wide settings, below SOFTWARE\<vendor>\level1\level2[\level3] -----------------

K7QCOMMON_API int K7QGetRegString(const WCHAR* valueName, CString& value, const WCHAR* level1, const WCHAR* level2,
                                  const WCHAR* level3);
K7QCOMMON_API int K7QSetRegString(const WCHAR* valueName, const WCHAR* text, const WCHAR* level1, const WCHAR* level2,
                                  const WCHAR* level3);
K7QCOMMON_API int K7QGetRegDWORD(const WCHAR* valueName, DWORD& value, const WCHAR* level1, const WCHAR* level2,
                                 const WCHAR* level3);
K7QCOMMON_API int K7QSetRegDWORD(const WCHAR* valueName, DWORD value, const WCHAR* level1, const WCHAR* level2,
                                 const WCHAR* level3);

// Processor information ------------------------------------------------------------------

K7QCOMMON_API int K7QGetCPUCount();
K7QCOMMON_API CString K7QCPUGetVID();
K7QCOMMON_API CString K7QCPUGetBrand();
// The feature bit itself (0x00800000) when present, else 0: test for non-zero.
K7QCOMMON_API int K7QCPUIsMMX();
K7QCOMMON_API int K7QCPUIsSSE();
K7QCOMMON_API int K7QCPUIsSSE2();
K7QCOMMON_API int K7QCPUIs3DNow();
// The feature bit itself (0x10000000) when present, else 0: test for non-zero.
K7QCOMMON_API int K7QCPUIsHT();

// Text helpers ---------------------------------------------------------------------------

// The 36-character text form of `guid`, without braces.
K7QCOMMON_API void K7QGuidToString(const GUID& guid, CString& text);
// Replaces every `from` in the terminated buffer `text` by `to`; answers how many.
K7QCOMMON_API int K7QStringReplace(WCHAR* text, WCHAR from, WCHAR to);
