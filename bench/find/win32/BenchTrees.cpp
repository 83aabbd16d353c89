// SPDX-License-Identifier: MIT
// The Windows benchmark's trees, made once below the folder given and reused by later runs.
#include "find/win32/BenchTrees.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

namespace k7q::bench {
namespace {

// Makes one level, so parents come first; a directory left by an unfinished earlier run is
// accepted.
void MakeDirectory(const std::wstring& path) {
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw std::runtime_error("cannot make a directory");
}

void MakeFile(const std::wstring& path) {
  // CREATE_ALWAYS empties a file that is already there, so a tree can be made again over a partial
  // one.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a file");
  CloseHandle(file);
}

// `count` files, two in three ".wav" by their serial, counted into `tree`; made when `make`.
void Fill(const std::wstring& directory, std::size_t count, std::size_t& serial, bool make, WindowsTree& tree) {
  wchar_t name[32];
  // `serial` runs on across the whole tree, so 15 files starting at 0 give 10 ".wav" and 5 ".txt".
  // The counting goes on when `make` is false, which gives a reused tree's shape without reading
  // it.
  for (std::size_t k = 0; k < count; ++k, ++serial) {
    const bool isWav = serial % 3 != 2;
    std::swprintf(name, 32, isWav ? L"\\take-%06zu.wav" : L"\\note-%06zu.txt", serial);
    if (make) MakeFile(directory + name);
    tree.wavFiles += isWav ? 1 : 0;
  }
  tree.files += count;
}

// The marker lies beside the top, as "grid.complete", so it is not among the tree's own files.
bool Complete(const std::wstring& top) { return GetFileAttributesW((top + L".complete").c_str()) != INVALID_FILE_ATTRIBUTES; }

void MarkComplete(const std::wstring& top) { MakeFile(top + L".complete"); }

void Directory(const std::wstring& path, bool make, WindowsTree& tree) {
  if (make) MakeDirectory(path);
  ++tree.directories;
}

// Starts the tree `folder` below `root`; true where it is still to be made.
bool BeginTree(const std::wstring& root, const wchar_t* folder, const char* what, WindowsTree& tree) {
  tree.top = root + folder;
  const bool make = !Complete(tree.top);
  if (make) std::fprintf(stderr, "making the %s tree ...\n", what);
  // Comes before the top, which CreateDirectoryW could not make without its parent.
  MakeDirectory(root);
  Directory(tree.top, make, tree);
  return make;
}

}  // namespace

// Adds 20 + 200 + 1,800 = 2,020 directories with 15 files in each: 30,300 files, 20,200 of them
// ".wav".
WindowsTree EnsureGrid(const std::wstring& root) {
  WindowsTree tree;
  const bool make = BeginTree(root, L"\\grid", "grid", tree);
  --tree.directories;  // the top holds only the 20 below it
  std::size_t serial = 0;
  wchar_t name[32];
  for (std::size_t t = 0; t < 20; ++t) {
    std::swprintf(name, 32, L"\\dir-%02zu", t);
    const std::wstring top = tree.top + name;
    Directory(top, make, tree);
    Fill(top, 15, serial, make, tree);
    for (std::size_t s = 0; s < 10; ++s) {
      std::swprintf(name, 32, L"\\set-%02zu", s);
      const std::wstring set = top + name;
      Directory(set, make, tree);
      Fill(set, 15, serial, make, tree);
      for (std::size_t c = 0; c < 9; ++c) {
        std::swprintf(name, 32, L"\\clip-%02zu", c);
        Directory(set + name, make, tree);
        Fill(set + name, 15, serial, make, tree);
      }
    }
  }
  // Written last, so a run that throws or stops midway leaves no marker and the next makes the
  // tree again.
  if (make) MarkComplete(tree.top);
  return tree;
}

// Here the top stays counted: 1 + 3 = 4 directories, with 30,000 files, 20,000 of them ".wav".
// Numbering goes on between folders, so folder-1 starts at take-010000.wav.
WindowsTree EnsureFlat(const std::wstring& root) {
  WindowsTree tree;
  const bool make = BeginTree(root, L"\\flat-3x10000", "flat", tree);
  std::size_t serial = 0;
  wchar_t name[32];
  for (std::size_t f = 0; f < 3; ++f) {
    std::swprintf(name, 32, L"\\folder-%zu", f);
    Directory(tree.top + name, make, tree);
    Fill(tree.top + name, 10000, serial, make, tree);
  }
  if (make) MarkComplete(tree.top);
  return tree;
}

}  // namespace k7q::bench
