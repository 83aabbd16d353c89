// SPDX-License-Identifier: MIT
// K7QCommon: general-purpose helpers shared by the programs of the product family.
// This is the one header a host includes; it brings in the string class and the platform
// types that the functions take and give.
#pragma once

#include <K7QFramework/HostRequirements.h>

#include <K7QCommonVersion.h>
#include <K7QFramework/CString.h>
#include <K7QFramework/FileName.h>
#include <K7QFramework/PlatformTypes.h>

#include <vector>

/// @file
/// @brief The 22 functions of K7QCommon: paths and files, machine-wide settings, processor
/// information and text helpers.
///
/// Input strings and lists are never changed; output strings and lists are the caller's
/// objects, which a function assigns or appends to. Failures show only in the results: the
/// library throws nothing of its own, while the string class and `std::vector` may throw their
/// out-of-memory or length exceptions, which reach the caller unhandled. No answer depends on an
/// earlier call, except through the settings store and the file system themselves.
///
/// Threads: any thread may call any function at any time, also several at once, as long as no
/// other thread uses a call's output object (or, for `K7QStringReplace`, its buffer) until the
/// call returns; inputs may be shared. Each function's "Threads" paragraph says what more it
/// does.
///
/// Types: text is `CString`, UTF-16 code units of `WCHAR` (`wchar_t` on Windows, `char16_t` on
/// Linux); write literals as `K7Q_TEXT("...")`. A list of directories or of found files is a
/// `std::vector<CString>`, in order. Numbers are `DWORD` (unsigned 32-bit), `LONG` (signed
/// 32-bit) and `int`; `GUID` is the 16-byte identifier record. A host that has a file name as
/// the platform spells it (bytes from `argv` on Linux) makes its text with
/// `k7q::FileNameToText` and turns a found path back with `k7q::TextToFileName`. `K7QCOMMON_API`
/// marks the functions for export and import.
///
/// Environment: `K7QCOMMON_FIND_THREADS` caps the threads of `K7QFindAllFile` (both targets);
/// `K7QCOMMON_REGISTRY` names the settings store file (Linux). Both are read at every call.
///
/// Where the two targets answer differently, the difference is named under "Platforms".

// Paths and files ------------------------------------------------------------------------

/// @brief Splits a path into its folder and its file name.
///
/// The folder is the drive (the first two characters when the second is a colon, as in `c:`)
/// followed by everything up to and including the last separator; the file name is the rest.
/// Both `\` and `/` are separators, and neither is converted: `c:\data\clip.avi` gives
/// `c:\data\` and `clip.avi`.
///
/// @param path     the path, as text; the file system is not consulted.
/// @param folder   assigned the drive and directory, or an empty string.
/// @param fileName assigned the name and extension, or an empty string.
///
/// @par Failure
/// None: every input splits, and both outputs are always assigned; a path holding a NUL
/// character is split up to it.
/// @par Limits
/// None: components of any length are split whole.
/// @par Threads
/// Any; an output may be the path itself.
/// @par Platforms
/// The same on both: it is a rule on text, so a leading `c:` is a drive on Linux too.
K7QCOMMON_API void K7QSplitPath(const CString& path, CString& folder, CString& fileName);

/// @brief Splits a path into its folder, its title and its extension.
///
/// As the two-part form, with the file name split at its last period: the title is what comes
/// before it, the extension the period and what follows (`archive.tar.gz` gives title
/// `archive.tar` and extension `.gz`; `clip` gives title `clip` and no extension).
///
/// @param path      the path, as text; the file system is not consulted.
/// @param folder    assigned the drive and directory (`c:\data\`), or an empty string.
/// @param title     assigned the name without its extension, or an empty string.
/// @param extension assigned the extension with its period (`.avi`), or an empty string.
///
/// @par Failure
/// None: every input splits, and all three outputs are always assigned.
/// @par Limits
/// None: components of any length are split whole.
/// @par Threads
/// Any; an output may be the path itself.
/// @par Platforms
/// The same on both.
K7QCOMMON_API void K7QSplitPath(const CString& path, CString& folder, CString& title, CString& extension);

/// @brief Splits a path into drive, directory, title and extension.
///
/// The four parts are, in this order and together, the whole path: `d:/media/take1.wav` gives
/// `d:`, `/media/`, `take1` and `.wav`; `\\server\share\a.txt` gives no drive and the directory
/// `\\server\share\`.
///
/// @param path      the path, as text; the file system is not consulted.
/// @param drive     assigned the first two characters when the second is a colon, else an
///                  empty string.
/// @param directory assigned everything after the drive up to and including the last `\` or
///                  `/`, separators unchanged, or an empty string.
/// @param title     assigned the final component up to its last period, or an empty string.
/// @param extension assigned the final component from its last period on, or an empty string.
///
/// @par Failure
/// None: every input splits, and all four outputs are always assigned.
/// @par Limits
/// None: components of any length are split whole.
/// @par Threads
/// Any; an output may be the path itself.
/// @par Platforms
/// The same on both.
K7QCOMMON_API void K7QSplitPath(const CString& path, CString& drive, CString& directory, CString& title,
                                CString& extension);

/// @brief Tells whether a directory contains, lies inside, or stands apart from the
/// directories of a list.
///
/// Both sides are first brought to one form by text alone: every `/` becomes `\`; empty, `.`
/// and `..` components collapse as the full-path rule does, `..` never climbing above a root
/// (`c:\`, `\`, `\\server\share\`) and a relative path keeping its leading climbs (`s1` is
/// `.\s1\`, `../x` is `..\.\x\`); and the result ends in `\`, so that `c:\media` is no prefix
/// of `c:\mediaold`. The empty string and a bare drive (`c:`) stay as they are. The listed
/// entries are then taken in order, and the first that relates decides. The file system is
/// not consulted: the current directory is not looked up and links are not resolved.
///
/// @param directories the listed directories; not changed.
/// @param directory   the directory to place; not changed.
/// @return `1` when a listed directory lies inside `directory` or equals it; `-1` when
///         `directory` lies inside a listed one; `0` when neither holds for any entry, or the
///         list is empty. An empty `directory` lies around everything (`1` for a non-empty
///         list); an empty entry lies around everything (`-1`, unless an earlier entry
///         decided).
///
/// @par Failure
/// None: every input gives one of the three answers.
/// @par Threads
/// Any.
/// @par Platforms
/// Windows compares without regard to letter case (`D:\Media` is `d:\media`). Linux file names
/// keep case apart, so there `/data/A` and `/data/a` are two directories.
K7QCOMMON_API LONG K7QDirRelation(const std::vector<CString>& directories, const CString& directory);

/// @brief Collects every file with one extension below a directory, subdirectories included.
///
/// Searches `directory` depth-first: each subdirectory's files come before those of the
/// entries after it, in the order the file system lists them. A file is taken when its
/// extension, as `K7QSplitPath` splits it, equals `extension` exactly, letter case included
/// (`.wav` does not find `take1.WAV`; `wav` without its period finds nothing; an empty
/// extension finds the files that have none). Only files with the archive attribute are taken:
/// on Windows, a file whose archive bit is cleared is passed over; on Linux every regular file
/// has it, while devices, sockets, pipes and broken links do not.
///
/// @param directory the directory to search, with `\` or `/` as separators, with or without a
///                  trailing one, brought to the form of `K7QDirRelation` (case kept); a
///                  relative one lies below the current directory, and an empty string is the
///                  current directory itself.
/// @param extension the extension, period included (`.wav`).
/// @param files     the found files' full paths are appended; nothing in it is removed or
///                  reordered.
/// @return The number of strings in `files` afterwards, those it held before included.
///
/// @par Failure
/// A directory that does not exist, cannot be read or holds nothing adds nothing, and the call
/// still answers the list's length; a subdirectory that cannot be read is passed over.
/// @par Limits
/// Within one call each directory (by its identity, not its path) is entered at most once, by
/// the first route in depth-first order, however links lead back to it, so trees that loop or
/// mesh end. Any depth is searched without exhausting the stack or the process's open files. On
/// Windows the search reaches paths of up to 259 characters (the system's path limit); on Linux
/// paths of any length.
/// @par Threads
/// On a tree big enough to pay for them the call reads directories on threads of its own,
/// made for the call and ended before it returns: as many as there are processors online, at
/// most the number in `K7QCOMMON_FIND_THREADS`. The list it appends is the same, path for path
/// and in the same order, on any number of threads; it is appended on the calling thread only.
/// @par Environment
/// `K7QCOMMON_FIND_THREADS`, a positive decimal number, caps the threads: `1` searches on the
/// calling thread alone. Unset, empty or anything else leaves no cap.
/// @par Platforms
/// The found paths are full paths (relative to the current directory when `directory` is
/// relative, `.` and `..` collapsed) in the platform's own form: `d:\media\take1.wav` on
/// Windows, `/srv/media/take1.wav` on Linux, so they can be opened directly. On Linux links
/// are followed to what they name, and a file name that is not valid UTF-8 comes back with each
/// stray byte as a lone surrogate (0x80-0xFF as U+DC80-U+DCFF), which every call of the library
/// maps back to the same bytes.
K7QCOMMON_API LONG K7QFindAllFile(const CString& directory, const CString& extension, std::vector<CString>& files);

/// @brief Collects every file with one extension below each directory of a list, searching a
/// nested directory only once.
///
/// The listed directories are brought to the form of `K7QDirRelation`; an entry that lies
/// inside another (or equals a later one) is dropped, and the rest are searched in list order
/// as the single-directory form does. So `{"d:/media/clips", "d:\media"}` searches `d:\media\`
/// once, and no file is found twice.
///
/// @param directories the directories to search; not changed.
/// @param extension   the extension, period included (`.wav`).
/// @param files       the found files' full paths are appended; nothing in it is removed or
///                    reordered.
/// @return The number of strings in `files` afterwards, those it held before included; an
///         empty list searches nothing and answers the list's current length.
///
/// @par Failure
/// As the single-directory form: a directory that cannot be searched adds nothing.
/// @par Limits
/// As the single-directory form, over all the entries together: a directory that two entries
/// reach (through links) is entered once, by the first.
/// @par Threads
/// As the single-directory form, `K7QCOMMON_FIND_THREADS` included.
/// @par Platforms
/// Windows compares the listed directories without regard to letter case and searches them
/// lower-cased, so its found paths begin with the lower-cased listed directory (the names below
/// it keep their case). Linux keeps case: `/data/A` and `/data/a` are both searched, and found
/// paths begin with the directory as listed.
K7QCOMMON_API LONG K7QFindAllFile(const std::vector<CString>& directories, const CString& extension,
                                  std::vector<CString>& files);

/// @brief Tells whether at least one file-system entry matches a path.
///
/// The last component may hold the wildcards `*` and `?` (`c:\data\*.wav`), matched by the
/// Windows rules: `*.*` matches every name, with or without a period. A directory matches as
/// well as a file. The entry is neither opened nor checked for access: this is a presence test.
///
/// @param path the path or pattern, with `\` or `/` as separators.
/// @return `1` when an entry matches, else `0`.
///
/// @par Failure
/// Every failure answers `0`: no such entry, a parent directory that does not exist or cannot
/// be read, a path ending in a separator. The thread's last error is left as the failed lookup
/// set it, for `K7QParseFileError`.
/// @par Threads
/// Any.
/// @par Platforms
/// Windows matches without regard to letter case, Linux with it (`*.wav` does not match
/// `take1.WAV`). On Linux a link at the end of the path counts as present even when what it
/// names is gone.
K7QCOMMON_API int K7QCanOpenFile(const CString& path);

/// @brief Shows the user the system's text for the calling thread's last error.
///
/// Call it right after the failed system call: the code is read first, but any system call
/// made in between may have replaced it. The call returns once the text has been shown.
///
/// @par Failure
/// When the system has no text for the code, nothing is shown.
/// @par Threads
/// Any; the last error is the calling thread's own.
/// @par Platforms
/// Windows shows a modal information message box and waits until the user closes it; the code
/// is the thread's `GetLastError()`. Linux has no desktop to rely on: the text goes to standard
/// error as one line; the code is the thread's `errno`, and its text the C library's.
K7QCOMMON_API void K7QParseFileError();

// Machine-wide settings, below SOFTWARE\<vendor>\level1\level2[\level3] -----------------

/// @brief Reads a text value of the machine-wide settings.
///
/// The value lies in the key `SOFTWARE\Zelmora\<level1>\<level2>`, or one level deeper when
/// `level3` is not null, below `HKEY_LOCAL_MACHINE`. Key and value names compare without
/// regard to letter case. Expandable text comes back as stored, its references unexpanded.
///
/// @param valueName the value's name; null or empty names the key's default value.
/// @param value     assigned the text on success.
/// @param level1    the first key level below the vendor key.
/// @param level2    the second key level.
/// @param level3    the third key level, or null for none.
/// @return `1` on success, else `0`.
///
/// @par Failure
/// `0` when the key or the value is missing, the value is not text, is longer than 127
/// characters or is malformed (not whole characters, or not terminated where its data ends), or
/// the key cannot be opened for reading; `value` keeps its previous content. The read never
/// creates a key or a file.
/// @par Limits
/// Text values read back only up to 127 characters (a longer one can be written, but reading it
/// answers `0`); text stored with a terminator inside reads up to it. Each key level holds at
/// most 256 characters (Windows documents 255); a value name at most 16383.
/// @par Threads
/// Any number of threads and processes read and write at once. On Linux a read never waits for
/// a write, and sees every write that answered `1` before it began.
/// @par Environment
/// On Linux `K7QCOMMON_REGISTRY` names the store file, read at every call; unset or empty, the
/// store is `/var/lib/k7qcommon/registry.db`.
/// @par Platforms
/// Windows reads the registry. Linux reads the library's own store, an SQLite database that
/// stands for `HKEY_LOCAL_MACHINE` of the whole machine. The call opens its key for reading only
/// (`KEY_READ`, on both targets): a process that may only read the store file reads every value,
/// also while another process writes. A missing or damaged store answers `0` and is left as it
/// is; so does a store whose full path has 505 bytes or more, which is refused.
K7QCOMMON_API int K7QGetRegString(const WCHAR* valueName, CString& value, const WCHAR* level1, const WCHAR* level2,
                                  const WCHAR* level3);

/// @brief Writes a text value of the machine-wide settings, creating its key as needed.
///
/// The key is `SOFTWARE\Zelmora\<level1>\<level2>[\<level3>]` below `HKEY_LOCAL_MACHINE`, as
/// for `K7QGetRegString`; every missing key of the path is created first. The text is stored
/// with its terminator, as `REG_SZ`. A write that answers `1` is committed before the call
/// returns.
///
/// @param valueName the value's name; null or empty names the key's default value.
/// @param text      the text to store; null stores nothing.
/// @param level1    the first key level below the vendor key.
/// @param level2    the second key level.
/// @param level3    the third key level, or null for none.
/// @return `1` when the value was written, else `0`.
///
/// @par Failure
/// `0` when the key cannot be created or opened for writing, the write is refused, or `text`
/// is null (the key is still created then). A failed write leaves the previous value whole.
/// @par Limits
/// Text of any length is written, but only values of up to 127 characters read back. Each key
/// level holds at most 256 characters (Windows documents 255); a value name at most 16383.
/// @par Threads
/// Any number of threads and processes write at once. On Linux writers take their turn in the
/// order they came, machine-wide; a write waits at most 20 seconds in all for its turn, then
/// answers `0` and changes nothing.
/// @par Environment
/// On Linux `K7QCOMMON_REGISTRY` names the store file, as for `K7QGetRegString`.
/// @par Platforms
/// Windows writes the registry (administrator rights are needed for `HKEY_LOCAL_MACHINE`).
/// Linux writes the store file described at `K7QGetRegString`: the process needs write access to
/// it, to its folder and to SQLite's `-wal` and `-shm` files beside it; the first write makes
/// the folder and the file when they are missing and the process may. A store whose full path
/// has 505 bytes or more is refused: the call answers `0`.
K7QCOMMON_API int K7QSetRegString(const WCHAR* valueName, const WCHAR* text, const WCHAR* level1, const WCHAR* level2,
                                  const WCHAR* level3);

/// @brief Reads a 32-bit number value of the machine-wide settings.
///
/// The key is addressed as for `K7QGetRegString`; the value must be stored as `REG_DWORD`.
///
/// @param valueName the value's name; null or empty names the key's default value.
/// @param value     set to `0` first, then to the number on success.
/// @param level1    the first key level below the vendor key.
/// @param level2    the second key level.
/// @param level3    the third key level, or null for none.
/// @return `1` on success, else `0`.
///
/// @par Failure
/// `0` when the key or the value is missing, the value is not a number, or the key cannot be
/// opened for reading. `value` then holds `0`, except that a value of another type of at most 4
/// bytes leaves its bytes in it (the rest zero). The read never creates a key or a file.
/// @par Limits
/// Each key level holds at most 256 characters (Windows documents 255); a value name at most
/// 16383.
/// @par Threads
/// As `K7QGetRegString`: on Linux a read never waits for a write.
/// @par Environment
/// On Linux `K7QCOMMON_REGISTRY` names the store file, as for `K7QGetRegString`.
/// @par Platforms
/// As `K7QGetRegString`: the registry on Windows, the store file on Linux, the key opened for
/// reading only (`KEY_READ`).
K7QCOMMON_API int K7QGetRegDWORD(const WCHAR* valueName, DWORD& value, const WCHAR* level1, const WCHAR* level2,
                                 const WCHAR* level3);

/// @brief Writes a 32-bit number value of the machine-wide settings, creating its key as
/// needed.
///
/// The key is addressed and created as for `K7QSetRegString`; the number is stored as
/// `REG_DWORD`, 4 bytes, little-endian. A write that answers `1` is committed before the call
/// returns.
///
/// @param valueName the value's name; null or empty names the key's default value.
/// @param value     the number to store.
/// @param level1    the first key level below the vendor key.
/// @param level2    the second key level.
/// @param level3    the third key level, or null for none.
/// @return `1` when the value was written, else `0`.
///
/// @par Failure
/// `0` when the key cannot be created or opened for writing, or the write is refused; a failed
/// write leaves the previous value whole.
/// @par Limits
/// Each key level holds at most 256 characters (Windows documents 255); a value name at most
/// 16383.
/// @par Threads
/// As `K7QSetRegString`: on Linux writers take their turn, each waits at most 20 seconds for it
/// and then answers `0`.
/// @par Environment
/// On Linux `K7QCOMMON_REGISTRY` names the store file, as for `K7QGetRegString`.
/// @par Platforms
/// As `K7QSetRegString`: the registry on Windows, the store file on Linux.
K7QCOMMON_API int K7QSetRegDWORD(const WCHAR* valueName, DWORD value, const WCHAR* level1, const WCHAR* level2,
                                 const WCHAR* level3);

// Processor information ------------------------------------------------------------------

/// @brief The number of processors online.
/// @return The count the system reports, at least `1`.
/// @par Threads
/// Any.
/// @par Platforms
/// Windows answers the system information's processor count (the logical processors of the
/// process's processor group); Linux the processors online.
K7QCOMMON_API int K7QGetCPUCount();

/// @brief The processor's vendor identification, such as `GenuineIntel` or `AuthenticAMD`.
/// @return The 12 characters the processor reports (CPUID function 0: EBX, EDX, ECX), shorter
///         where it reports zero bytes.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API CString K7QCPUGetVID();

/// @brief The processor's brand text.
/// @return Up to 48 characters as the processor reports them (CPUID functions 0x80000002 to
///         0x80000004), ending at the first zero byte, leading spaces kept; an empty string
///         where the processor has no brand text.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API CString K7QCPUGetBrand();

/// @brief Tells whether the processor has MMX.
/// @return The feature bit itself, `0x00800000`, when present, else `0`: test for non-zero,
///         never compare with `1`.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API int K7QCPUIsMMX();

/// @brief Tells whether the processor has SSE.
/// @return `1` when available, `0` when not.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API int K7QCPUIsSSE();

/// @brief Tells whether the processor has SSE2.
/// @return `1` when available, `0` when not.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API int K7QCPUIsSSE2();

/// @brief Tells whether the processor has 3DNow!.
/// @return `1` when available, `0` when not.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API int K7QCPUIs3DNow();

/// @brief Tells whether the processor reports Hyper-Threading.
/// @return The feature bit itself, `0x10000000`, when present, else `0`: test for non-zero,
///         never compare with `1`.
/// @par Threads
/// Any; each call asks the processor afresh.
/// @par Platforms
/// The same on both (x86-64).
K7QCOMMON_API int K7QCPUIsHT();

// Text helpers ---------------------------------------------------------------------------

/// @brief Writes a GUID as its 36-character text, without braces.
///
/// Five groups of 8, 4, 4, 4 and 12 hexadecimal digits separated by hyphens, from `Data1`,
/// `Data2`, `Data3`, `Data4[0..1]` and `Data4[2..7]`, padded with zeros. Every group is in
/// upper case except the third, which is in lower case: `{1, 2, 0xab, {0, 1, 2, 3, 4, 5, 6,
/// 0xff}}` gives `00000001-0002-00ab-0001-0203040506FF`.
///
/// @param guid the identifier.
/// @param text assigned the text, replacing what it held.
///
/// @par Failure
/// None.
/// @par Threads
/// Any.
/// @par Platforms
/// The same on both; `GUID` is the system's on Windows and a record of the same layout on Linux.
K7QCOMMON_API void K7QGuidToString(const GUID& guid, CString& text);

/// @brief Replaces every occurrence of one character in a buffer by another, in place.
///
/// Only the characters before the terminator are looked at. When `to` is the terminator, each
/// replaced character ends the text for later readers, and each is still counted.
///
/// @param text a writable buffer ending in a terminator; it must be valid, which is not
///             checked.
/// @param from the character to replace; the terminator itself is never replaced.
/// @param to   the character to put in its place.
/// @return The number of characters replaced; `0` when `from` equals `to` (the buffer is then
///         not read).
///
/// @par Failure
/// None.
/// @par Threads
/// Any, while no other thread uses the buffer.
/// @par Platforms
/// The same on both.
K7QCOMMON_API int K7QStringReplace(WCHAR* text, WCHAR from, WCHAR to);
