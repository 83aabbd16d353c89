// SPDX-License-Identifier: MIT
// The file search on what only Linux has: names that are not UTF-8, the kernel's own trees, mount
// points inside a tree, a system that refuses the opening within a mount, a process limit on open
// files (Windows has none to speak of) that a deep tree would exhaust at one handle per level, one
// on the address space, and directories that another user may not read.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "paths/FileCollector.h"
#include "paths/collection/FileSearch.h"
#include "platform/DirectoryListing.h"
#include "support/ChildProcess.h"
#include "support/SearchReference.h"
#include "support/TempTree.h"

namespace {

const CString kWav{K7Q_TEXT(".wav")};


// The search on `threads` threads, the others joining from the first directory on.
SearchRecord Search(const CString& directory, std::size_t threads) {
  SearchRecord record;
  k7q::paths::FileSearch search(kWav, record, threads, 0);
  search.Search(k7q::paths::SearchPattern(directory));
  return record;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST(LinuxNames, NamesThatAreNotUtf8NameTheirFilesAgain) {
  TempTree tree;
  const std::string odd[] = {"\xff", "cut\xe2\x82", "\xc0\xaf" "long", "caf\xc3\xa9"};  // the last one valid
  std::set<std::string> expected;
  const std::string root = tree.root().native();
  for (const std::string& directory : odd) {
    for (const std::string& file : odd) {
      tree.File(directory + "/" + file + ".wav");
      expected.insert(root + "/" + directory + "/" + file + ".wav");
    }
    tree.File(directory + "/" + odd[0] + "/deeper.wav");
    expected.insert(root + "/" + directory + "/" + odd[0] + "/deeper.wav");
  }
  std::vector<CString> files;
  K7QFindAllFile(k7q::FileNameToText(root), kWav, files);
  std::set<std::string> found;
  for (const CString& file : files) {
    found.insert(k7q::TextToFileName(file));
    EXPECT_EQ(K7QCanOpenFile(file), 1) << k7q::TextToFileName(file);
    EXPECT_TRUE(fs::is_regular_file(fs::path(k7q::TextToFileName(file)))) << k7q::TextToFileName(file);
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(files.size(), expected.size());
}

// Every directory entered once, whatever links lead where; the guard is the test's timeout.
// An extension is matched on the text of the names, whatever their bytes: a stray byte is no
// character's last byte, and one before the extension's period does not hide it.
TEST(LinuxNames, ExtensionsMatchTheTextOfTheNames) {
  TempTree tree;
  for (const char* file : {"caf\xc3\xa9.txt", "\xc3.wav", "w\xc3\xa4v.w\xc3\xa4v", "w.w\xe4v"}) tree.File(file);
  const std::string root = tree.root().native() + "/";
  const struct {
    std::string extension;  // as the bytes of a file name
    std::vector<std::string> found;
  } cases[] = {
      {".wav", {"\xc3.wav"}},
      {".w\xc3\xa4v", {"w\xc3\xa4v.w\xc3\xa4v"}},
      {".w\xe4v", {"w.w\xe4v"}},
  };
  for (const auto& [extension, expected] : cases) {
    std::vector<CString> files;
    K7QFindAllFile(k7q::FileNameToText(root), k7q::FileNameToText(extension), files);
    std::vector<std::string> found;
    for (const CString& file : files) found.push_back(k7q::TextToFileName(file).substr(root.size()));
    EXPECT_EQ(found, expected) << extension;
  }
  // Nor is a byte of a character the name's last: the listing the search reads keeps no file
  // for a suffix that only the bytes would match.
  const k7q::WideString path = k7q::FileNameToWide(root);
  k7q::platform::DirectoryHandle handle;
  k7q::platform::DirectoryListing listing;
  const CString suffix = k7q::FileNameToText("\xa9.txt");
  ASSERT_TRUE(k7q::platform::OpenDirectory(path, handle) &&
              k7q::platform::ListDirectory(handle, path, K7Q_TEXT("*.*"), listing, suffix.View()));
  for (const k7q::platform::ListedEntry& entry : listing.entries) {
    const CString name{k7q::WideView(listing.names).substr(entry.offset, entry.length)};
    EXPECT_NE(entry.attributes & k7q::platform::kDirectoryAttribute, 0u) << k7q::TextToFileName(name);
  }
}

TEST(LinuxSystemTrees, ProcAndSysAreSearchedToTheirEnd) {
  for (const char* root : {"/proc", "/sys"}) {
    const SearchRecord record = Search(Wide(root), k7q::paths::SearchThreads());
    EXPECT_GT(record.entered.size(), 10u) << root;
    EXPECT_EQ(std::set<IdentityKey>(record.entered.begin(), record.entered.end()).size(), record.entered.size())
        << root;
  }
}

// What the reference walk, which asks the system for every identity, finds below `tree`.
SearchRecord Reference(const TempTree& tree) {
  SearchRecord expected;
  std::set<IdentityKey> seen;
  CString start = tree.Text();
  start += k7q::platform::kNativeSeparator;
  ReferenceSearch(start, kWav, expected, seen);
  return expected;
}

// In a child process: the search of `tree` on one thread and on several gives the files and
// the directories entered that the reference walk gives there. 0 when it does, 1 when not (told
// on standard error).
int SearchesAsTheReference(const TempTree& tree) {
  const SearchRecord expected = Reference(tree);
  int status = 0;
  for (const std::size_t threads : {1u, 4u}) {
    const SearchRecord got = Search(tree.Text(), threads);
    if (got.files == expected.files && got.entered == expected.entered && got.unreadable.empty()) continue;
    std::fprintf(stderr, "%zu threads: %zu files, %zu entered, %zu unreadable; the reference: %zu files, %zu entered\n",
                 threads, got.files.size(), got.entered.size(), got.unreadable.size(), expected.files.size(),
                 expected.entered.size());
    status = 1;
  }
  return status;
}

// What a child answers where the system does not let it make what the test needs.
constexpr int kNotPermitted = 77;

// Mount points inside the tree, in a mount namespace of the test's own: a bind mount of a
// directory beside it and one of a directory outside the tree, one of the tree itself, a
// file system of its own; and links to directories entered already. A mount point's listed
// inode is the covered directory's: each is entered once, by what it leads to.
TEST(LinuxMounts, AreEnteredOnceByWhatTheyLeadTo) {
  TempTree tree, outside;
  tree.File("a/x.wav");
  tree.File("a/sub/y.wav");
  for (const char* point : {"b", "c", "loop", "t"}) tree.Dir(point);
  outside.File("o.wav");
  fs::create_directory_symlink(tree.At("a"), tree.At("to-a"));
  const int status = InChild([&] {
    // A bind mount and a change of propagation ignore the type, which is named all the same:
    // not every checker of system calls knows that it may be null there.
    const auto bind = [&](const fs::path& from, const std::string& to) {
      return mount(from.c_str(), tree.At(to).c_str(), "none", MS_BIND, nullptr) == 0;
    };
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !bind(tree.At("a"), "b") || !bind(outside.root(), "c") || !bind(tree.root(), "loop") ||
        mount("k7q-test", tree.At("t").c_str(), "tmpfs", 0, nullptr) != 0)
      return kNotPermitted;
    tree.File("t/z.wav");
    tree.File("t/deep/more/w.wav");
    fs::create_directory_symlink("../../a", tree.At("t/deep/to-a"));
    return SearchesAsTheReference(tree);
  });
  if (status == kNotPermitted) GTEST_SKIP() << "no mount namespace of the test's own here (it takes root)";
  EXPECT_EQ(status, 0);
}

// Refuses the opening that stays within a mount with `error`, as a kernel before it (ENOSYS)
// or a container's filter (ENOSYS, or EPERM for older ones) does.
bool RefuseOpeningWithinMount(int error) {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

TEST(LinuxMounts, TheSearchIsWholeWhereTheSystemRefusesToOpenWithinAMount) {
  TempTree tree;
  tree.File("a/x.wav");
  tree.File("a/sub/y.wav");
  tree.File("b/deep/z.wav");
  fs::create_directory_symlink(tree.At("a"), tree.At("b/to-a"));
  for (const int error : {ENOSYS, EPERM}) {
    const int status = InChild([&] { return RefuseOpeningWithinMount(error) ? SearchesAsTheReference(tree) : kNotPermitted; });
    if (status == kNotPermitted) GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(status, 0) << "refused with " << std::strerror(error);
  }
}

// A comb: each level holds the way on, a side directory and a file, deeper than the handles
// the search may hold at once. The way on is a plain directory, or a link into a store of
// directories side by side, where a directory's system parent is not the one it was reached
// from (as deep as the system resolves links in one path, for the reference walk's sake).
class HandleLimit : public testing::Test {
 protected:
  void SetUp() override {
    getrlimit(RLIMIT_NOFILE, &saved_);
    struct rlimit low = saved_;
    low.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &low);
  }
  void TearDown() override { setrlimit(RLIMIT_NOFILE, &saved_); }

  struct rlimit saved_ {};
  // Removed after TearDown: taking a tree this deep apart needs more descriptors than the limit.
  TempTree tree;
};

TEST_F(HandleLimit, DeepCombsAreWalkedWithinIt) {
  constexpr int kLevels = 600;
  constexpr int kLinkedLevels = 30;
  std::string plain = "plain";
  for (int level = 0; level < kLevels; ++level) {
    tree.File(plain + "/f" + std::to_string(level) + ".wav");
    tree.File(plain + "/side/s.wav");
    plain += "/d";
  }
  for (int level = 0; level < kLinkedLevels; ++level) {
    const std::string at = "store/" + std::to_string(level);
    tree.File(at + "/f.wav");
    tree.File(at + "/side/s.wav");
    fs::create_directory_symlink("../" + std::to_string(level + 1), tree.At(at + "/next"));
  }
  tree.Dir("store/" + std::to_string(kLinkedLevels));
  fs::create_directory_symlink("store/0", tree.At("linked"));

  const std::size_t before = OpenDescriptors();
  for (const auto& [top, levels] : {std::pair{"plain", kLevels}, std::pair{"linked", kLinkedLevels}}) {
    SearchRecord expected;
    std::set<IdentityKey> seen;
    CString start = tree.Text(top);
    start += k7q::platform::kNativeSeparator;
    ReferenceSearch(start, kWav, expected, seen);
    ASSERT_EQ(expected.files.size(), 2u * static_cast<std::size_t>(levels)) << top;
    for (std::size_t threads : {1u, 4u}) {
      const SearchRecord got = Search(tree.Text(top), threads);
      EXPECT_EQ(got.files, expected.files) << top << ", " << threads << " threads";
      EXPECT_EQ(OpenDescriptors(), before);
    }
  }
}

}  // namespace

namespace {

const std::size_t kThreadCounts[] = {1, 2, 4, 8, 15};

// Wide and deep at once, a folder of many files and links across, so that every thread keeps
// handles open while others ask for more.
void MakeBusyTree(TempTree& tree) {
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b)
      for (int c = 0; c < 4; ++c) tree.File("t" + std::to_string(a) + "/u" + std::to_string(b) + "/v" + std::to_string(c) + "/f.wav");
  std::string chain = "chain";
  for (int level = 0; level < 120; ++level) {
    chain += "/d";
    tree.File(chain + "/c.wav");
  }
  for (int k = 0; k < 5000; ++k) tree.File("flat/f" + std::to_string(k) + (k % 3 == 0 ? ".wav" : ".txt"));
  fs::create_directory_symlink(tree.At("t1"), tree.At("t4/u2/back"));
  fs::create_directory_symlink(tree.At("chain/d/d"), tree.At("t0/into-chain"));
}

// Sets the process's limit on open files; 0: as many as are open now and four more.
bool LimitDescriptors(rlim_t files) {
  struct rlimit limit {};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = files != 0 ? files : static_cast<rlim_t>(OpenDescriptors()) + 4;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// With the process's limit on open files at 16, 32 and 64, and with only a handful of them
// free, on every number of threads: the list and the directories entered are the ones a search
// with descriptors to spare gives. Each limit in a child process of its own.
TEST(DescriptorShortage, TheListIsWholeWithFewFreeDescriptors) {
  TempTree tree;
  MakeBusyTree(tree);
  const SearchRecord expected = Reference(tree);
  ASSERT_GT(expected.files.size(), 1900u);
  for (const rlim_t limit : {rlim_t{16}, rlim_t{32}, rlim_t{64}, rlim_t{0}}) {
    for (const std::size_t threads : kThreadCounts) {
      const int status = InChild([&] {
        if (!LimitDescriptors(limit)) return 2;
        const SearchRecord got = Search(tree.Text(), threads);
        return got.files == expected.files && got.entered == expected.entered && got.unreadable.empty() ? 0 : 1;
      });
      EXPECT_EQ(status, 0) << "limit " << (limit == 0 ? "4 free" : std::to_string(limit)) << ", " << threads
                           << " threads";
    }
  }
}

// The address space this process has mapped.
std::size_t MappedBytes() {
  std::size_t pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// With the address space capped a little above what the search takes on one thread, as a user
// may cap it (ulimit -v), it completes on every number of threads the user asks for. The paths
// are long, so that the list is most of what the search takes; each cap in a child process.
TEST(AddressSpaceLimit, TheSearchCompletesOnEveryThreadCount) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's shadow memory takes address space of its own";
#endif
  TempTree tree;
  std::string deep;
  for (char level = 'a'; level < 'e'; ++level) deep += std::string(200, level) + "/";
  tree.Dir(deep);
  {
    const int at = open(tree.At(deep).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    for (int k = 0; k < 5000; ++k)
      close(openat(at, ("take-" + std::to_string(k) + ".wav").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    close(at);
  }
  const SearchRecord expected = Reference(tree);
  ASSERT_EQ(expected.files.size(), 5000u);
  // Twice the list: room for one thread, not for the stacks and heaps of many.
  std::size_t listBytes = 0;
  for (const CString& file : expected.files) listBytes += sizeof(CString) + 2 * static_cast<std::size_t>(file.GetLength());
  for (const std::size_t threads : kThreadCounts) {
    const int status = InChild([&] {
      setenv("K7QCOMMON_FIND_THREADS", std::to_string(threads).c_str(), 1);
      const rlim_t cap = MappedBytes() + 2 * listBytes;
      const struct rlimit limit{cap, cap};
      if (setrlimit(RLIMIT_AS, &limit) != 0) return 2;
      std::vector<CString> files;
      try {
        K7QFindAllFile(tree.Text(), kWav, files);
      } catch (const std::bad_alloc&) {
        return 3;
      }
      return files == expected.files ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << threads << " threads";
  }
}

// A directory the searching user may not read is named with the system's reason, in its place;
// everything else is found, and the exported function's list is the same without it.
TEST(UnreadableDirectories, AreNamedWhileTheRestIsFound) {
  if (geteuid() == 0 && getpwnam("nobody") == nullptr) GTEST_SKIP() << "no other user to search as";
  TempTree tree;
  tree.File("ok/a.wav");
  tree.File("locked/b.wav");
  tree.File("ok/deeper/shut/c.wav");
  tree.File("ok/deeper/z.wav");
  for (const char* shut : {"locked", "ok/deeper/shut"}) chmod(tree.At(shut).c_str(), 0);
  for (const std::size_t threads : kThreadCounts) {
    const int status = InChild([&] {
      if (geteuid() == 0 && !BecomeNobody()) return 2;
      const SearchRecord got = Search(tree.Text(), threads);
      std::vector<CString> files;
      K7QFindAllFile(tree.Text(), kWav, files);
      std::set<CString> found(got.files.begin(), got.files.end());
      std::set<std::pair<CString, DWORD>> named(got.unreadable.begin(), got.unreadable.end());
      const bool filesRight = found == std::set<CString>{tree.Text("ok/a.wav"), tree.Text("ok/deeper/z.wav")} &&
                              got.files.size() == 2 && files == got.files;
      const bool namedRight = named == std::set<std::pair<CString, DWORD>>{{tree.Text("locked"), EACCES},
                                                                           {tree.Text("ok/deeper/shut"), EACCES}} &&
                              got.unreadable.size() == 2;
      return filesRight && namedRight ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << threads << " threads";
  }
  for (const char* shut : {"locked", "ok/deeper/shut"}) chmod(tree.At(shut).c_str(), 0755);
}

}  // namespace
