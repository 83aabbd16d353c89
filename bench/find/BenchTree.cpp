// SPDX-License-Identifier: MIT
#include "find/BenchTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace k7q::bench {
namespace {

constexpr std::size_t kTop = 20, kSets = 20, kClips = 49, kFilesPerDirectory = 15;

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

// Fills one directory; answers how many ".wav" files it made.
std::size_t Fill(const std::string& directory, std::size_t& serial) {
  std::size_t wav = 0;
  char name[32];
  for (std::size_t i = 0; i < kFilesPerDirectory; ++i, ++serial) {
    const bool isWav = serial % 3 != 2;
    std::snprintf(name, sizeof name, isWav ? "take-%06zu.wav" : "note-%06zu.txt", serial);
    const int file = open((directory + '/' + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) throw std::runtime_error("cannot make a file in " + directory);
    close(file);
    wav += isWav ? 1 : 0;
  }
  return wav;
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
  for (std::size_t level = 0; level < levels && at >= 0; ++level) {
    if (mkdirat(at, "d", 0755) != 0) throw std::runtime_error("cannot make a level of " + top);
    const int next = openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(at);
    at = next;
  }
  if (at < 0) throw std::runtime_error("cannot open a level of " + top);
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
      std::snprintf(name, sizeof name, f < 7 ? "take-%zu.wav" : "note-%zu.txt", f);
      MakeFileAt(at, name);
    }
    close(at);
  }
  return top;
}

TreeShape EnsureTree(const std::string& root) {
  TreeShape shape{kTop + kTop * kSets + kTop * kSets * kClips, 0, 0};
  shape.files = shape.directories * kFilesPerDirectory;
  shape.wavFiles = 0;
  std::size_t serial = 0;
  for (; serial < shape.files; ++serial) shape.wavFiles += serial % 3 != 2 ? 1 : 0;

  const std::string marker = root + "/.complete";
  if (access(marker.c_str(), F_OK) == 0) return shape;
  std::fprintf(stderr, "making the tree below %s ...\n", root.c_str());
  mkdir(root.c_str(), 0755);
  const std::string tree = root + "/tree";
  if (access(tree.c_str(), F_OK) == 0) throw std::runtime_error(tree + " is left from an unfinished run: remove it");
  MakeDirectory(tree);
  serial = 0;
  char name[32];
  for (std::size_t t = 0; t < kTop; ++t) {
    std::snprintf(name, sizeof name, "/dir-%02zu", t);
    const std::string top = tree + name;
    MakeDirectory(top);
    Fill(top, serial);
    for (std::size_t s = 0; s < kSets; ++s) {
      std::snprintf(name, sizeof name, "/set-%02zu", s);
      const std::string set = top + name;
      MakeDirectory(set);
      Fill(set, serial);
      for (std::size_t c = 0; c < kClips; ++c) {
        std::snprintf(name, sizeof name, "/clip-%02zu", c);
        const std::string clip = set + name;
        MakeDirectory(clip);
        Fill(clip, serial);
      }
    }
  }
  const int done = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (done >= 0) close(done);
  return shape;
}

}  // namespace k7q::bench
