// SPDX-License-Identifier: MIT
#include "find/win32/PlainWalk.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace k7q::bench {
namespace {

// Collects the paths of archive files with a given extension by a FindFirstFileW/FindNextFileW
// walk, adding up the ticks spent in the system's calls. With one thread, a single Walker recurses
// from the top. With more, PlainWalk lists the top itself, and the workers take its subdirectories
// from a shared counter. Each worker has a Walker of its own and each subdirectory a list of its
// own, so the workers need no lock, and the totals and lists are joined once they have ended.
double Milliseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

struct Walker {
  const std::wstring& extension;
  bool openEach;
  LONGLONG systemTicks = 0;
  std::size_t searches = 0;

  // Compares from the last period on, exactly and with case: for ".wav", "a.b.wav" matches, while
  // "a.WAV" and a name without a period do not.
  bool HasExtension(const wchar_t* name) const {
    const wchar_t* period = std::wcsrchr(name, L'.');
    return period != nullptr && extension == period;
  }

  // `path` ends with a separator.
  void Walk(std::wstring& path, std::vector<std::wstring>& paths) {
    // One buffer serves the whole recursion: each level appends to it and cuts it back to this
    // length, so the caller finds its path unchanged.
    const std::size_t base = path.size();
    LONGLONG started = Now();
    if (openEach) {
      // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS; an access of 0 is
      // enough to query its information.
      const HANDLE directory = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (directory == INVALID_HANDLE_VALUE) return;
      BY_HANDLE_FILE_INFORMATION information;
      GetFileInformationByHandle(directory, &information);
      CloseHandle(directory);
    }
    path += L"*.*";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    systemTicks += Now() - started;
    path.resize(base);
    if (search == INVALID_HANDLE_VALUE) return;
    ++searches;
    bool more = true;
    while (more) {
      const wchar_t* name = found.cFileName;
      // Following "." or ".." would recurse without end.
      const bool dots = name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
      if (!dots && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        path += name;
        path += L'\\';
        Walk(path, paths);
        path.resize(base);
      } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) != 0 && HasExtension(name)) {
        path += name;
        paths.push_back(path);
        path.resize(base);
      }
      started = Now();
      more = FindNextFileW(search, &found);
      systemTicks += Now() - started;
    }
    started = Now();
    FindClose(search);
    systemTicks += Now() - started;
  }
};

}  // namespace

PlainWalkCost PlainWalk(const std::wstring& top, const std::wstring& extension, std::size_t threads, bool openEach,
                        std::vector<std::wstring>& paths) {
  std::wstring path = top + L'\\';
  if (threads <= 1) {
    Walker walker{extension, openEach};
    walker.Walk(path, paths);
    return {Milliseconds(walker.systemTicks), walker.searches};
  }
  // The top's own files, then each subdirectory's list in the top's order.
  std::vector<std::wstring> subdirectories;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((path + L"*.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  Walker topWalker{extension, false};
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (name != L"." && name != L"..") subdirectories.push_back(path + name + L'\\');
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) != 0 && topWalker.HasExtension(name.c_str())) {
      paths.push_back(path + name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sized before the threads start, so no list moves while a worker fills it.
  std::vector<std::vector<std::wstring>> lists(subdirectories.size());
  std::vector<Walker> walkers(threads, Walker{extension, openEach});
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (Walker& walker : walkers) {
    workers.emplace_back([&] {
      // The atomic increment gives each index to one worker alone; a worker ends at the first
      // index past the last subdirectory.
      for (std::size_t k; (k = next++) < subdirectories.size();) walker.Walk(subdirectories[k], lists[k]);
    });
  }
  // The count starts at 1 for the search of the top made above.
  PlainWalkCost cost{0, 1};
  for (std::size_t k = 0; k < threads; ++k) {
    workers[k].join();
    cost.systemMilliseconds += Milliseconds(walkers[k].systemTicks);
    cost.searches += walkers[k].searches;
  }
  for (std::vector<std::wstring>& list : lists)
    for (std::wstring& listed : list) paths.push_back(std::move(listed));
  return cost;
}

}  // namespace k7q::bench
