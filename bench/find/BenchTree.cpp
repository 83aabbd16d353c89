// SPDX-License-Identifier: MIT
#include "find/BenchTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace k7q::bench {
namespace {

// Builds the directory trees that the benchmarks search and keeps them on disk for later runs. The
// grid, flat and mixed trees share one path: look for a marker beside the tree, clear any remains,
// fill directory by directory, and write the marker last. One serial number runs through a whole
// tree and decides each file's type, so the returned counts can be worked out without reading the
// disk. After a change to a size or to the naming, the old marker must go, or the new counts will
// describe the old tree.
constexpr std::size_t kTop = 20, kSets = 20, kClips = 49, kFilesPerDirectory = 15;
// The huge tree: the grid's directories, 100 files in each (2,002,000 files).
constexpr std::size_t kFilesPerHugeDirectory = 100;

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

// Fills one directory with `count` files named from `stem` on; answers how many are ".wav".
std::size_t Fill(const std::string& directory, std::size_t& serial, std::size_t count = kFilesPerDirectory,
                 const char* stem = "take") {
  std::size_t wav = 0;
  char name[64];
  // Files are created relative to this descriptor, so the directory's path is resolved once and
  // not again for each file.
  const int at = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) throw std::runtime_error("cannot open " + directory);
  for (std::size_t i = 0; i < count; ++i, ++serial) {
    // Two of every three serials are .wav: 0 and 1 are, 2 is not. The counting loops in
    // EnsureGrid, EnsureFlatTree and EnsureMixedTree repeat this test and must change with it.
    const bool isWav = serial % 3 != 2;
    std::snprintf(name, sizeof name, isWav ? "%s-%06zu.wav" : "%s-%06zu.txt", stem, serial);
    const int file = openat(at, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) throw std::runtime_error("cannot make a file in " + directory);
    close(file);
    wav += isWav ? 1 : 0;
  }
  close(at);
  return wav;
}

// Names in several scripts, as users' disks hold them.
constexpr const char* kStems[] = {"take", "Aufnahme-\xc3\xa4\xc3\xb6\xc3\xbc", "\xe9\x8c\xb2\xe9\x9f\xb3",
                                  "\xd0\xb7\xd0\xb0\xd0\xbf\xd0\xb8\xd1\x81\xd1\x8c", "pr\xc3\xb8ve"};

// Looks at the marker alone: a tree deleted without its marker still counts as complete.
bool Complete(const std::string& marker) { return access(marker.c_str(), F_OK) == 0; }

void MarkComplete(const std::string& marker) {
  const int done = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  // A marker that cannot be written is no error; the tree is merely built again next time.
  if (done >= 0) close(done);
}

// A tree is made whole or not at all: one left unfinished is made again from nothing.
void StartTree(const std::string& top) {
  // Callers have already found no marker, so whatever stands here is a partial tree. It has to go
  // first, as mkdir fails on an existing directory.
  if (access(top.c_str(), F_OK) == 0 && std::system(("rm -rf '" + top + "'").c_str()) != 0)
    throw std::runtime_error("cannot remove the unfinished " + top);
  MakeDirectory(top);
}

// Makes `file` empty below the open directory `at`.
void MakeFileAt(int at, const char* file) {
  const int made = openat(at, file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (made < 0) throw std::runtime_error(std::string("cannot make ") + file);
  close(made);
}

}  // namespace

std::string EnsureChain(const std::string& root, std::size_t levels) {
  const std::string top = root + "/chain-" + std::to_string(levels);
  const std::string marker = top + ".complete";
  if (access(marker.c_str(), F_OK) == 0) return top;
  std::fprintf(stderr, "making a chain of %zu levels ...\n", levels);
  MakeDirectory(top);
  // Down level by level relative to the one above: the whole path is too long to name at once.
  int at = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Only one level is held open between steps, so the depth is not bounded by the descriptor
  // limit. A failed open leaves -1 in `at`, which ends the loop and is reported after it.
  for (std::size_t level = 0; level < levels && at >= 0; ++level) {
    if (mkdirat(at, "d", 0755) != 0) throw std::runtime_error("cannot make a level of " + top);
    const int next = openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(at);
    at = next;
  }
  if (at < 0) throw std::runtime_error("cannot open a level of " + top);
  // The chain's only file lies at its very end, so a search finds it only by going down all the
  // levels.
  MakeFileAt(at, "bottom.wav");
  close(at);
  const int done = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (done >= 0) close(done);
  return top;
}

std::string EnsureSmallTree(const std::string& root) {
  const std::string top = root + "/small";
  if (access(top.c_str(), F_OK) == 0) return top;
  MakeDirectory(top);
  char name[32];
  for (std::size_t d = 0; d < 10; ++d) {
    std::snprintf(name, sizeof name, "/dir-%zu", d);
    const std::string directory = top + name;
    MakeDirectory(directory);
    const int at = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t f = 0; f < 10; ++f) {
      // Seven .wav and three .txt files in each of ten directories: 70 and 30 in all.
      std::snprintf(name, sizeof name, f < 7 ? "take-%zu.wav" : "note-%zu.txt", f);
      MakeFileAt(at, name);
    }
    close(at);
  }
  return top;
}

namespace {

// The grid of EnsureTree with `filesPerDirectory` files in each directory, made once at `tree`.
TreeShape EnsureGrid(const std::string& tree, const std::string& marker, std::size_t filesPerDirectory) {
  // 20 + 400 + 19,600 = 20,020 directories, the tree's own top not counted as it holds no files.
  // With 15 files in each that is 300,300 files, 200,200 of them .wav.
  TreeShape shape{kTop + kTop * kSets + kTop * kSets * kClips, 0, 0};
  shape.files = shape.directories * filesPerDirectory;
  shape.wavFiles = 0;
  std::size_t serial = 0;
  for (; serial < shape.files; ++serial) shape.wavFiles += serial % 3 != 2 ? 1 : 0;

  if (Complete(marker)) return shape;
  std::fprintf(stderr, "making %s ...\n", tree.c_str());
  StartTree(tree);
  // The count above used the serial up; the files must start from 0 again to match it.
  serial = 0;
  char name[32];
  for (std::size_t t = 0; t < kTop; ++t) {
    std::snprintf(name, sizeof name, "/dir-%02zu", t);
    const std::string top = tree + name;
    MakeDirectory(top);
    // A directory is filled before its children are made, which fixes the numbering: with 15 files
    // each, the first top directory gets 0 to 14, its first set 15 to 29 and that set's first clip
    // 30 to 44.
    Fill(top, serial, filesPerDirectory);
    for (std::size_t s = 0; s < kSets; ++s) {
      std::snprintf(name, sizeof name, "/set-%02zu", s);
      const std::string set = top + name;
      MakeDirectory(set);
      Fill(set, serial, filesPerDirectory);
      for (std::size_t c = 0; c < kClips; ++c) {
        std::snprintf(name, sizeof name, "/clip-%02zu", c);
        const std::string clip = set + name;
        MakeDirectory(clip);
        Fill(clip, serial, filesPerDirectory);
      }
    }
  }
  MarkComplete(marker);
  return shape;
}

}  // namespace

TreeShape EnsureTree(const std::string& root) {
  // The result is ignored because the root may exist already; if it is really missing, making the
  // tree below it throws.
  mkdir(root.c_str(), 0755);
  return EnsureGrid(root + "/tree", root + "/.complete", kFilesPerDirectory);
}

TreeShape EnsureHugeTree(const std::string& root, std::string& top) {
  mkdir(root.c_str(), 0755);
  top = root + "/huge";
  return EnsureGrid(top, top + ".complete", kFilesPerHugeDirectory);
}

TreeShape EnsureFlatTree(const std::string& root, std::size_t folders, std::size_t files, std::string& top) {
  top = root + "/flat-" + std::to_string(folders) + "x" + std::to_string(files);
  // Unlike the grid, this count includes the top itself: 3 folders of 4 files give 4 directories,
  // 12 files and 8 .wav. The sizes are part of the name, so trees of different sizes stand side by
  // side.
  TreeShape shape{folders + 1, folders * files, 0};
  for (std::size_t serial = 0; serial < shape.files; ++serial) shape.wavFiles += serial % 3 != 2 ? 1 : 0;
  if (Complete(top + ".complete")) return shape;
  std::fprintf(stderr, "making %s ...\n", top.c_str());
  StartTree(top);
  std::size_t serial = 0;
  char name[32];
  for (std::size_t f = 0; f < folders; ++f) {
    std::snprintf(name, sizeof name, "/folder-%03zu", f);
    MakeDirectory(top + name);
    Fill(top + name, serial, files);
  }
  MarkComplete(top + ".complete");
  return shape;
}

TreeShape EnsureMixedTree(const std::string& root, std::string& top) {
  top = root + "/mixed";
  // Made every time in memory only to count; on disk once.
  const bool made = Complete(top + ".complete");
  if (!made) {
    std::fprintf(stderr, "making %s ...\n", top.c_str());
    StartTree(top);
  }
  // Starts at 1 for the top. The loops below add 800 chain, 2,102 wide and 13 big directories,
  // 2,916 in all, with 90,020 files.
  TreeShape shape{1, 0, 0};
  std::size_t serial = 0;
  const auto directory = [&](const std::string& path) {
    if (!made) MakeDirectory(path);
    ++shape.directories;
  };
  const auto fill = [&](const std::string& path, std::size_t count, std::size_t stem) {
    const char* name = kStems[stem % std::size(kStems)];
    // Both branches must advance `serial` by `count`, here directly and in Fill through its
    // reference; otherwise a reused tree would report other .wav counts than a new one.
    if (made) {
      for (std::size_t k = 0; k < count; ++k, ++serial) shape.wavFiles += serial % 3 != 2 ? 1 : 0;
    } else {
      shape.wavFiles += Fill(path, serial, count, name);
    }
    shape.files += count;
  };
  char name[64];
  for (std::size_t c = 0; c < 4; ++c) {
    std::snprintf(name, sizeof name, "/chain-%zu-%s", c, kStems[c % std::size(kStems)]);
    std::string level = top + name;
    for (std::size_t depth = 0; depth < 200; ++depth) {
      directory(level);
      fill(level, 5, c + depth);
      // The path grows by two characters a level, about 400 over the chain, so whole paths still
      // work here, unlike in EnsureChain. The last one built is never made.
      level += "/l";
    }
  }
  for (std::size_t w = 0; w < 2; ++w) {
    std::snprintf(name, sizeof name, "/wide-%zu", w);
    const std::string wide = top + name;
    directory(wide);
    fill(wide, 10, w);
    for (std::size_t a = 0; a < 50; ++a) {
      std::snprintf(name, sizeof name, "/%s-%02zu", kStems[(a + 1) % std::size(kStems)], a);
      const std::string branch = wide + name;
      directory(branch);
      fill(branch, 10, a);
      for (std::size_t b = 0; b < 20; ++b) {
        std::snprintf(name, sizeof name, "/leaf-%02zu", b);
        directory(branch + name);
        fill(branch + name, 10, a + b);
      }
    }
  }
  for (std::size_t f = 0; f < 13; ++f) {
    std::snprintf(name, sizeof name, "/%s-folder-%02zu", kStems[f % std::size(kStems)], f);
    directory(top + name);
    // From 2,000 files in the first folder to 8,000 in the last, 65,000 together. The shift by 2
    // gives the files another stem than their folder's.
    fill(top + name, 2000 + f * 500, f + 2);
  }
  if (!made) MarkComplete(top + ".complete");
  return shape;
}

}  // namespace k7q::bench
