// SPDX-License-Identifier: MIT
// The directory listing the search reads: a listing of every name (through the opened handle on
// Windows) against the system's own pattern search, and the identity it tells of a subdirectory,
// which the search takes in place of asking the system, against the identity its opening gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/DirectoryListing.h"
#include "platform/Properties.h"
#include "support/TempTree.h"
#include "support/WideText.h"

namespace {

namespace platform = k7q::platform;

struct Listed {
  platform::DirectoryIdentity identity;  // of the listed directory, from its opening
  std::map<std::string, platform::ListedEntry> subdirectories;
};

Listed List(const k7q::WideString& path) {
  Listed listed;
  platform::DirectoryHandle handle;
  platform::DirectoryListing listing;
  EXPECT_TRUE(platform::OpenDirectory(path, handle) && platform::IdentifyDirectory(handle, listed.identity) &&
              platform::ListDirectory(handle, path, K7Q_TEXT("*.*"), listing))
      << Narrow(CString(k7q::WideView(path)));
  for (const platform::ListedEntry& entry : listing.entries) {
    const std::string name = Narrow(CString(k7q::WideView(listing.names).substr(entry.offset, entry.length)));
    if ((entry.attributes & platform::kDirectoryAttribute) != 0 && name != "." && name != "..")
      listed.subdirectories.emplace(name, entry);
  }
  return listed;
}

// `directory` (ending in a separator) and then `name` as a directory's path.
k7q::WideString Below(const k7q::WideString& directory, const std::string& name) {
  return directory + k7q::WideString(Wide(name).View()) + platform::kNativeSeparator;
}

platform::DirectoryIdentity Opened(const k7q::WideString& path) {
  platform::DirectoryHandle handle;
  platform::DirectoryIdentity identity;
  EXPECT_TRUE(platform::OpenDirectory(path, handle) && platform::IdentifyDirectory(handle, identity))
      << Narrow(CString(k7q::WideView(path)));
  return identity;
}

struct Entry {
  std::string name;
  DWORD attributes;
  friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> Entries(const k7q::WideString& path, k7q::WideView pattern, k7q::WideView fileSuffix = {}) {
  platform::DirectoryHandle handle;
  platform::DirectoryListing listing;
  EXPECT_TRUE(platform::OpenDirectory(path, handle) &&
              platform::ListDirectory(handle, path, pattern, listing, fileSuffix));
  std::vector<Entry> entries;
  for (const platform::ListedEntry& entry : listing.entries)
    entries.push_back({Narrow(CString(k7q::WideView(listing.names).substr(entry.offset, entry.length))), entry.attributes});
  return entries;
}

void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.name << " 0x" << std::hex << entry.attributes; }

// "?*" matches every name too, but is left to the pattern search: both give the same entries in
// the same order, with the same attributes.
TEST(DirectoryListing, OfEveryNameIsThePatternSearchs) {
  TempTree tree;
  for (const char* name : {"take 1.wav", "\xc3\x84rger.WAV", "\xe9\x8c\xb2\xe9\x9f\xb3.txt", ".hidden", "a.b.c",
                           "a-name-longer-than-eight-characters.wave", "noext"})
    tree.File(name);
  tree.Dir("sub");
  tree.Dir("sub.dir");
  const k7q::WideString path = k7q::WideString(tree.Text().View()) + platform::kNativeSeparator;
  const std::vector<Entry> everyName = Entries(path, K7Q_TEXT("*.*"));
  EXPECT_EQ(everyName.size(), 11u);  // "." and ".." as well
  EXPECT_EQ(everyName, Entries(path, K7Q_TEXT("*")));
  EXPECT_EQ(everyName, Entries(path, K7Q_TEXT("?*")));
}

// A listing for a search keeps every directory and, of the files, those whose names end with the
// suffix, exactly as the text of the names tells it (letter case included).
TEST(DirectoryListing, KeepsDirectoriesAndTheFilesEndingWithTheSuffix) {
  TempTree tree;
  // Named from UTF-8 on both targets: a narrow path is the code page's on Windows.
  for (const std::string name : {"take.wav", "loud.WAV", "take.wave", "\xc3\xa4.wav", "caf\xc3\xa9.txt", "noext"})
    std::ofstream(tree.root() / fs::path(std::u8string(name.begin(), name.end())));
  tree.Dir("clips");
  tree.Dir("sub.wav.d");
  const k7q::WideString path = k7q::WideString(tree.Text().View()) + platform::kNativeSeparator;
  const std::vector<Entry> everyName = Entries(path, K7Q_TEXT("*.*"));
  const struct {
    const char* suffix;
    std::vector<std::string> files;
  } cases[] = {
      {".wav", {"take.wav", "\xc3\xa4.wav"}},
      {"\xc3\xa4.wav", {"\xc3\xa4.wav"}},  // a suffix that is not ASCII
      {"\xc3\xa9.txt", {"caf\xc3\xa9.txt"}},
      {"", {"take.wav", "loud.WAV", "take.wave", "\xc3\xa4.wav", "caf\xc3\xa9.txt", "noext"}},
  };
  for (const auto& [suffix, files] : cases) {
    std::vector<Entry> expected;
    for (const Entry& entry : everyName) {
      const bool directory = (entry.attributes & platform::kDirectoryAttribute) != 0;
      if (directory || std::find(files.begin(), files.end(), entry.name) != files.end()) expected.push_back(entry);
    }
    EXPECT_EQ(Entries(path, K7Q_TEXT("*.*"), Wide(suffix).View()), expected) << suffix;
  }
}

// The mesh of the link trees the test run makes (tests/support/make-link-tree): twelve
// directories, each holding a link to each of the others.
TEST(ListedIdentity, IsTheOpenedDirectorysAndALinkTellsNone) {
  const char* given = std::getenv("K7Q_LINK_TREE");
  ASSERT_NE(given, nullptr) << "the test run makes the trees and names them in K7Q_LINK_TREE";
  const k7q::WideString mesh = Below(k7q::WideString(Wide(given).View()) + platform::kNativeSeparator, "mesh");

  const Listed top = List(mesh);
  ASSERT_EQ(top.subdirectories.size(), 12u);
  std::map<std::string, platform::DirectoryIdentity> opened;
  for (const auto& [name, entry] : top.subdirectories) {
    opened[name] = Opened(Below(mesh, name));
    // Where the file system's listing tells none, the opening alone does.
    if (entry.fileIndex == 0 && !platform::kListingTellsFileIndex) continue;
    EXPECT_NE(entry.fileIndex, 0u) << name;
    EXPECT_EQ((platform::DirectoryIdentity{top.identity.volume, entry.fileIndex}), opened[name]) << name;
  }

  const k7q::WideString d00Path = Below(mesh, "d00");
  const Listed d00 = List(d00Path);
  ASSERT_EQ(d00.subdirectories.size(), 11u);
  for (const auto& [name, entry] : d00.subdirectories) {
    EXPECT_EQ(entry.fileIndex, 0u) << name;
    EXPECT_EQ(Opened(Below(d00Path, name)), opened.at("d" + name.substr(2))) << name;
  }
}

}  // namespace
