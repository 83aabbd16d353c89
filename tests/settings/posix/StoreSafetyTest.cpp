// SPDX-License-Identifier: MIT
// The Linux store against what may lie at its path: links another user planted, files that are not
// stores, and a tight umask. Every folder involved is listed, names and bytes, before and after.
// K7Q_PRINT_STORE_TABLES=1 prints the tables.
#include <gtest/gtest.h>

#include <K7QCommon.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchStore.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;

bool Printing() {
  const char* print = std::getenv("K7Q_PRINT_STORE_TABLES");
  return print != nullptr && *print == '1';
}

// A folder's entries by name: the kind, and for a regular file its size and a hash of its bytes.
using Listing = std::map<std::string, std::string>;

std::string Summary(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  char summary[48];
  std::snprintf(summary, sizeof summary, "%zu B, %016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return summary;
}

Listing ListingOf(const fs::path& folder) {
  Listing listing;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    const std::string name = entry.path().filename().string();
    std::string& seen = listing[name];
    // The writers' queue holds no settings: its counters move with every write's turn, also a
    // turn whose write the store refuses.
    const bool queue = name.size() > 6 && name.compare(name.size() - 6, 6, "-queue") == 0;
    if (S_ISREG(info.st_mode) && queue) seen = "turns, " + std::to_string(info.st_size) + " B";
    else if (S_ISREG(info.st_mode)) seen = Summary(FileBytes(entry.path()));
    else if (S_ISDIR(info.st_mode)) seen = "folder";
    else if (S_ISLNK(info.st_mode)) seen = "link";
    else if (S_ISCHR(info.st_mode)) seen = "device " + std::to_string(major(info.st_rdev)) + "," + std::to_string(minor(info.st_rdev));
    else if (S_ISFIFO(info.st_mode)) seen = "fifo";
    else if (S_ISSOCK(info.st_mode)) seen = "socket";
  }
  return listing;
}

std::string Describe(const Listing& listing) {
  std::string text;
  for (const auto& [name, seen] : listing) text += (text.empty() ? "" : ", ") + name + " (" + seen + ")";
  return text.empty() ? "(empty)" : text;
}

// What changed in a folder: "unchanged", or the names added (+), removed (-) and changed (~).
std::string Change(const Listing& before, const Listing& after) {
  std::string text;
  for (const auto& [name, seen] : after) {
    const auto was = before.find(name);
    if (was == before.end()) text += " +" + name;
    else if (was->second != seen) text += " ~" + name;
  }
  for (const auto& [name, seen] : before)
    if (after.count(name) == 0) text += " -" + name;
  return text.empty() ? "unchanged" : text.substr(1);
}

// The answers of the four calls on the store, writes first: "set text, set number, get text, get number".
std::string Answers() {
  CString text(K7Q_TEXT("kept"));
  DWORD number = 9;
  const int setText = K7QSetRegString(K7Q_TEXT("Name"), K7Q_TEXT("written"), K7Q_TEXT("Safety"), K7Q_TEXT("Key"), nullptr);
  const int setNumber = K7QSetRegDWORD(K7Q_TEXT("Number"), 7, K7Q_TEXT("Safety"), K7Q_TEXT("Key"), nullptr);
  const int getText = K7QGetRegString(K7Q_TEXT("Name"), text, K7Q_TEXT("Safety"), K7Q_TEXT("Key"), nullptr);
  const int getNumber = K7QGetRegDWORD(K7Q_TEXT("Number"), number, K7Q_TEXT("Safety"), K7Q_TEXT("Key"), nullptr);
  if (getText == 0) {
    EXPECT_EQ(Narrow(text), "kept") << "a failed text read keeps the output";
  }
  if (getNumber == 0) {
    EXPECT_EQ(number, 0u) << "a failed number read leaves 0";
  }
  return std::to_string(setText) + " " + std::to_string(setNumber) + " " + std::to_string(getText) + " " +
         std::to_string(getNumber);
}

// A store of ours, written and let go of, its log folded in and gone: all of it in the one file,
// in the journal mode `journal` names.
void MakeStoreAt(ScratchStore& scratch, const fs::path& store, const char* journal = "WAL") {
  scratch.Use(store);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), 1, K7Q_TEXT("Safety"), K7Q_TEXT("Key"), nullptr), 1);
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(K7QSetRegDWORD(Wide("n" + std::to_string(i)), 1, K7Q_TEXT("Safety"), K7Q_TEXT("Many"), nullptr), 1);
  LetGoOfTheStore();
  // The last connection to close folds the log into the file and removes it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  const std::string fold = std::string("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=") + journal;
  ASSERT_EQ(sqlite3_exec(db, fold.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Fills every page after the first with garbage, keeping the header.
bool MakeDamagedStore(ScratchStore& scratch, const fs::path& at, const char* journal) {
  MakeStoreAt(scratch, at, journal);
  std::string bytes = FileBytes(at);
  if (bytes.size() <= 4096) {
    ADD_FAILURE() << "the store fits in its first page";
    return false;
  }
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  std::ofstream(at, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

void MakeForeignDatabase(const fs::path& file, const char* journal) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const std::string sql = std::string("PRAGMA journal_mode=") + journal + "; CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// A store of ours whose schema `sql` has changed, as a hand at the file could change it.
bool MakeAlteredStore(ScratchStore& scratch, const fs::path& at, const std::string& sql) {
  MakeStoreAt(scratch, at, "DELETE");
  sqlite3* db = nullptr;
  const bool altered = sqlite3_open(at.c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (!altered) ADD_FAILURE() << "cannot alter the store: " << sql;
  return altered;
}

struct NotAStore {
  const char* what;
  // Makes it at the path; false where this machine cannot (a device without the right to make one).
  std::function<bool(const fs::path&)> make;
};

TEST(StoreSafety, APathThatIsNotAStoreIsRefusedAndItsFolderStaysAsItWas) {
  ScratchStore scratch;
  const NotAStore cases[] = {
      {"a directory", [](const fs::path& at) { return mkdir(at.c_str(), 0755) == 0; }},
      {"a device like /dev/null",
       [](const fs::path& at) { return mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"a FIFO", [](const fs::path& at) { return mkfifo(at.c_str(), 0666) == 0; }},
      {"a socket",
       [](const fs::path& at) {
         const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
         const bool bound = bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         close(sock);
         return bound;
       }},
      {"not a database",
       [](const fs::path& at) {
         std::ofstream(at, std::ios::binary) << std::string(8192, 'x');
         return true;
       }},
      {"a database header, then noise",
       [](const fs::path& at) {
         std::string noise(8192, '\0');
         for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 131 + 7);
         std::memcpy(noise.data(), "SQLite format 3", 16);
         std::ofstream(at, std::ios::binary) << noise;
         return true;
       }},
      {"a store damaged inside (WAL mode)", [&](const fs::path& at) { return MakeDamagedStore(scratch, at, "WAL"); }},
      {"a store damaged inside (rollback journal)",
       [&](const fs::path& at) { return MakeDamagedStore(scratch, at, "DELETE"); }},
      {"a store whose keys lost their row id",
       [&](const fs::path& at) {
         return MakeAlteredStore(scratch, at,
                                 "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, "
                                 "'id INTEGER PRIMARY KEY', 'id INTEGER') WHERE name = 'registry_keys'");
       }},
      {"a store with a trigger of its own",
       [&](const fs::path& at) {
         return MakeAlteredStore(scratch, at,
                                 "CREATE TRIGGER forget AFTER INSERT ON registry_values BEGIN "
                                 "DELETE FROM registry_values; END");
       }},
      {"a foreign database (WAL mode)",
       [](const fs::path& at) {
         MakeForeignDatabase(at, "WAL");
         return true;
       }},
      {"a foreign database (rollback journal)",
       [](const fs::path& at) {
         MakeForeignDatabase(at, "DELETE");
         return true;
       }},
  };
  if (Printing()) std::printf("%-42s | %-7s | %s\n", "at the store path", "answers", "folder before = after");
  int number = 0;
  for (const NotAStore& c : cases) {
    const fs::path caseFolder = scratch.folder() / std::to_string(++number);
    fs::create_directory(caseFolder);
    const fs::path store = caseFolder / "registry.db";
    if (!c.make(store)) {
      if (Printing()) std::printf("%-42s | (cannot be made here)\n", c.what);
      continue;
    }
    const Listing before = ListingOf(caseFolder);
    scratch.Use(store);
    const std::string answers = Answers();
    const Listing after = ListingOf(caseFolder);
    EXPECT_EQ(answers, "0 0 0 0") << c.what;
    EXPECT_EQ(Describe(after), Describe(before)) << c.what;
    if (Printing())
      std::printf("%-42s | %-7s | %s %s %s\n", c.what, answers.c_str(), Describe(before).c_str(),
                  after == before ? "=" : "!=", Describe(after).c_str());
  }
}

TEST(StoreSafety, FilesTheStoreMakesAreReadableByAllWhateverTheUmask) {
  ScratchStore scratch;
  const fs::path store = scratch.folder() / "machine" / "k7q" / "registry.db";
  scratch.Use(store);
  const mode_t previous = umask(077);
  const std::string answers = Answers();
  umask(previous);
  EXPECT_EQ(answers, "1 1 1 1");
  const auto modeOf = [](const fs::path& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(modeOf(scratch.folder() / "machine"), 0755u);
  EXPECT_EQ(modeOf(store.parent_path()), 0755u);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(store.parent_path())) {
    files.push_back(entry.path().filename().string());
    EXPECT_EQ(modeOf(entry.path()), 0644u) << entry.path();
    if (Printing()) std::printf("umask 077: %-16s %04o\n", files.back().c_str(), modeOf(entry.path()));
  }
  EXPECT_EQ(files.size(), 4u) << "the store, its log, its shared memory and the writers' queue";
}

// fs.protected_symlinks, set for a scope where this process may, and put back after.
class ProtectedSymlinks {
 public:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";
  static std::optional<int> Current() {
    std::ifstream in(kSetting);
    int value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
  }
  explicit ProtectedSymlinks(int wanted) : previous_(Current()) {
    if (previous_ && *previous_ != wanted) std::ofstream(kSetting) << wanted;
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  ~ProtectedSymlinks() {
    if (previous_ && Current() != previous_) std::ofstream(kSetting) << *previous_;
  }

 private:
  std::optional<int> previous_;
};

struct LinkCase {
  const char* what;
  fs::path store;
  const char* answers;
  bool madeWhereTheKernelLeads;  // the store is made where the kernel itself follows the path
};

// The links are nobody's, in a sticky folder open to all, and lead into a folder only root may
// open: the store path itself a link (to nothing, to an empty file, to a store), a link as a
// folder above the store, and links beside a store of root's as the files SQLite makes; and
// root's own link as a folder above, which the kernel always follows.
void CheckLinks(int protectedSymlinks) {
  static constexpr const char* kRefused = "0 0 0 0";
  static constexpr const char* kTaken = "1 1 1 1";
  ScratchStore scratch;
  const fs::path shared = scratch.folder() / "shared", secret = scratch.folder() / "secret", mine = scratch.folder() / "mine";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(mkdir(secret.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(mine.c_str(), 0755), 0);
  const fs::path kept = scratch.folder() / "kept";  // root's stores in a folder open to all
  ASSERT_EQ(mkdir(kept.c_str(), 0777), 0);
  ASSERT_EQ(chmod(kept.c_str(), 01777), 0);
  std::ofstream(secret / "empty");
  ASSERT_NO_FATAL_FAILURE(MakeStoreAt(scratch, secret / "store.db"));
  for (const char* store : {"wal.db", "shm.db", "journal.db", "queue.db"}) ASSERT_NO_FATAL_FAILURE(MakeStoreAt(scratch, kept / store));
  fs::remove(kept / "queue.db-queue");  // its writers' queue, for nobody to plant a link in its place
  fs::create_directory_symlink(mine, scratch.folder() / "alias");
  const int planted = InChild([&] {
    if (!BecomeNobody()) return 1;
    const bool made = symlink((secret / "planted.db").c_str(), (shared / "missing.db").c_str()) == 0 &&
                      symlink((secret / "empty").c_str(), (shared / "empty.db").c_str()) == 0 &&
                      symlink((secret / "store.db").c_str(), (shared / "store.db").c_str()) == 0 &&
                      symlink(secret.c_str(), (shared / "folder").c_str()) == 0 &&
                      symlink((secret / "planted-wal").c_str(), (kept / "wal.db-wal").c_str()) == 0 &&
                      symlink((secret / "planted-shm").c_str(), (kept / "shm.db-shm").c_str()) == 0 &&
                      symlink((secret / "planted-journal").c_str(), (kept / "journal.db-journal").c_str()) == 0 &&
                      symlink((secret / "planted-queue").c_str(), (kept / "queue.db-queue").c_str()) == 0;
    return made ? 0 : 2;
  });
  ASSERT_EQ(planted, 0);

  // Whether the kernel lets this process through the planted folder link.
  struct stat info {};
  const bool kernelFollowsPlanted = stat((shared / "folder").c_str(), &info) == 0;
  EXPECT_EQ(kernelFollowsPlanted, protectedSymlinks == 0);

  const LinkCase cases[] = {
      {"store path: nobody's link to nothing", shared / "missing.db", kRefused, false},
      {"store path: nobody's link to an empty file", shared / "empty.db", kRefused, false},
      {"store path: nobody's link to a store", shared / "store.db", kRefused, false},
      {"folder above: nobody's link", shared / "folder" / "new.db", kernelFollowsPlanted ? kTaken : kRefused,
       kernelFollowsPlanted},
      {"folder above: root's own link", scratch.folder() / "alias" / "new.db", kTaken, true},
      {"beside root's store: nobody's link as -wal", kept / "wal.db", kRefused, false},
      {"beside root's store: nobody's link as -shm", kept / "shm.db", kRefused, false},
      // A store in WAL mode has no use for a rollback journal, and never opens one.
      {"beside root's store: nobody's link as -journal", kept / "journal.db", kTaken, false},
      // The writers' queue is refused too: writers then go by SQLite's lock alone.
      {"beside root's store: nobody's link as -queue", kept / "queue.db", kTaken, false},
  };
  for (const LinkCase& c : cases) {
    const Listing sharedBefore = ListingOf(shared), secretBefore = ListingOf(secret), mineBefore = ListingOf(mine);
    scratch.Use(c.store);
    const std::string answers = Answers();
    const Listing secretAfter = ListingOf(secret), mineAfter = ListingOf(mine);
    EXPECT_EQ(Describe(ListingOf(shared)), Describe(sharedBefore)) << c.what;
    EXPECT_EQ(answers, c.answers) << c.what;
    if (c.madeWhereTheKernelLeads) {
      // As the kernel follows it: the store is made there, and nothing anywhere else.
      const bool inSecret = fs::canonical(c.store.parent_path()) == secret;
      EXPECT_EQ((inSecret ? secretAfter : mineAfter).count(c.store.filename().string()), 1u) << c.what;
      EXPECT_EQ(Describe(inSecret ? mineAfter : secretAfter), Describe(inSecret ? mineBefore : secretBefore)) << c.what;
    } else {
      EXPECT_EQ(Describe(secretAfter), Describe(secretBefore)) << c.what;
      EXPECT_EQ(Describe(mineAfter), Describe(mineBefore)) << c.what;
    }
    if (Printing())
      std::printf("protected_symlinks=%d | %-48s | %-7s | secret: %s | mine: %s\n", protectedSymlinks, c.what,
                  answers.c_str(), Change(secretBefore, secretAfter).c_str(), Change(mineBefore, mineAfter).c_str());
  }
}

TEST(StoreSafety, LinksAreFollowedOnlyAsTheKernelFollowsThemAndNeverAtTheEnd) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as another user";
  const std::optional<int> current = ProtectedSymlinks::Current();
  if (!current) GTEST_SKIP() << "no fs.protected_symlinks here";
  for (const int wanted : {1, 0}) {
    const ProtectedSymlinks setting(wanted);
    if (ProtectedSymlinks::Current() != wanted) {
      if (Printing()) std::printf("protected_symlinks=%d cannot be set here\n", wanted);
      continue;
    }
    SCOPED_TRACE("fs.protected_symlinks=" + std::to_string(wanted));
    CheckLinks(wanted);
  }
  EXPECT_EQ(ProtectedSymlinks::Current(), current);
}

}  // namespace
