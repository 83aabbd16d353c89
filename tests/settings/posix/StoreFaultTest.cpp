// SPDX-License-Identifier: MIT
// The Linux store under faults from outside: the store file deleted or replaced while this
// process has it open, its directory removed. Whatever happens, each call answers truthfully (a
// write that answered 1 is there for every process, one that answered 0 left the old value) and
// nothing committed is lost. What another process finds is read through settings_store_peer, so
// that nothing this process keeps open can hide a lost write. The disk's own faults are
// StoreFaultTableTest's.
#include <gtest/gtest.h>

#include <K7QCommon.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "settings/posix/StoreSeams.h"
#include "support/ScratchStore.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;

const char* const kLevel1 = "Faults";

int Set(const std::string& level2, const std::string& name, const std::string& text) {
  return K7QSetRegString(Wide(name), Wide(text), Wide(kLevel1), Wide(level2), nullptr);
}

// The text this process reads, or "-" when the read answers 0.
std::string Get(const std::string& level2, const std::string& name) {
  CString value;
  return K7QGetRegString(Wide(name), value, Wide(kLevel1), Wide(level2), nullptr) == 1 ? Narrow(value) : "-";
}

// Runs the peer with `arguments` (after the levels) on `store`; answers its exit code and output.
int RunPeer(const fs::path& store, const std::string& level2, const std::vector<std::string>& arguments,
            std::string* output = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  std::vector<std::string> all = {K7Q_SETTINGS_STORE_PEER, kLevel1, level2};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    setenv("K7QCOMMON_REGISTRY", store.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What another process reads for each name: its text, or "-".
std::map<std::string, std::string> PeerReads(const fs::path& store, const std::string& level2,
                                             const std::vector<std::string>& names) {
  std::vector<std::string> arguments = {"get"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  std::string output;
  EXPECT_EQ(RunPeer(store, level2, arguments, &output), 0);
  std::map<std::string, std::string> reads;
  std::size_t at = 0;
  for (std::size_t end; (end = output.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = output.substr(at, end - at);
    const std::size_t tab = line.find('\t');
    reads[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return reads;
}

std::string PeerRead(const fs::path& store, const std::string& level2, const std::string& name) {
  return PeerReads(store, level2, {name})[name];
}

std::string IntegrityCheck(const fs::path& store) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return verdict;
}

// Reading calls trust for a short while that the store file is still the one they connected to;
// a fault from outside reaches them once that while has passed on the store's clock.
using k7q::test::ScopedStoreClock;

void RemoveStoreFiles(const fs::path& store, ScopedStoreClock& clock) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(store.string() + suffix);
  clock.LetReadersLookAgain();
}

// Puts the store at `from` in the place of the one at `to`: the database with its write-ahead log,
// which may hold committed writes not yet copied into the database file.
void ReplaceStore(const fs::path& from, const fs::path& to, ScopedStoreClock& clock) {
  RemoveStoreFiles(to, clock);
  for (const char* suffix : {"-wal", ""})
    if (fs::exists(from.string() + suffix)) fs::rename(from.string() + suffix, to.string() + suffix);
  fs::remove(from.string() + "-shm");
  clock.LetReadersLookAgain();
}

TEST(StoreFileDeletedWhileOpen, ThisProcessSeesWhatEveryOtherDoes) {
  ScopedStoreClock clock;
  const ScratchStore scratch;
  ASSERT_EQ(Set("Deleted", "before", "written before the delete"), 1);
  ASSERT_EQ(Get("Deleted", "before"), "written before the delete");  // the store is open now
  RemoveStoreFiles(scratch.store(), clock);

  EXPECT_EQ(PeerRead(scratch.store(), "Deleted", "before"), "-");
  EXPECT_EQ(Get("Deleted", "before"), "-") << "a value read from a store file that is gone";
  const int written = Set("Deleted", "after", "written after the delete");
  EXPECT_EQ(PeerRead(scratch.store(), "Deleted", "after"), written == 1 ? "written after the delete" : "-")
      << "the write answered " << written;
  EXPECT_EQ(written, 1) << "a write makes the store anew";
}

// A process that reads and writes holds SQLite's locks on the store through every connection it
// makes: another program that opens and closes the store takes itself for the last one only when
// it is, and else leaves the -wal and -shm, through which this process sees later writes.
TEST(StoreConnections, AnotherProgramClosingTheStoreLeavesItToThisProcess) {
  const ScratchStore scratch;
  ASSERT_EQ(Set("Closing", "name", "first"), 1);
  ASSERT_EQ(Get("Closing", "name"), "first");
  std::string seen;
  std::thread([&] { seen = Get("Closing", "name"); }).join();  // a connection of another thread
  ASSERT_EQ(seen, "first");

  ASSERT_EQ(RunPeer(scratch.store(), "-", {"close"}), 0);
  EXPECT_TRUE(fs::exists(scratch.store().string() + "-wal"));
  EXPECT_TRUE(fs::exists(scratch.store().string() + "-shm"));
  ASSERT_EQ(RunPeer(scratch.store(), "Closing", {"set", "name", "second"}), 0);
  EXPECT_EQ(Get("Closing", "name"), "second");
  std::thread([&] { seen = Get("Closing", "name"); }).join();
  EXPECT_EQ(seen, "second");
}

TEST(StoreFileReplacedWhileOpen, CallsUseTheFileNowThere) {
  ScopedStoreClock clock;
  const ScratchStore scratch;
  ASSERT_EQ(Set("Replaced", "name", "old"), 1);
  ASSERT_EQ(Get("Replaced", "name"), "old");
  const fs::path replacement = scratch.folder() / "replacement.db";
  ASSERT_EQ(RunPeer(replacement, "Replaced", {"set", "name", "new"}), 0);
  ReplaceStore(replacement, scratch.store(), clock);

  EXPECT_EQ(Get("Replaced", "name"), "new");
  const int written = Set("Replaced", "later", "written to the replacement");
  EXPECT_EQ(written, 1);
  const auto seen = PeerReads(scratch.store(), "Replaced", {"name", "later"});
  EXPECT_EQ(seen.at("name"), "new");
  EXPECT_EQ(seen.at("later"), written == 1 ? "written to the replacement" : "-");
}

// Every call on the store answers 0 and the file keeps every byte.
void ExpectRefusedAndUntouched(const fs::path& store, const std::string& bytes) {
  EXPECT_EQ(Get("Replaced", "name"), "-");
  EXPECT_EQ(Set("Replaced", "name", "new"), 0);
  DWORD number = 7;
  EXPECT_EQ(K7QGetRegDWORD(Wide("n"), number, Wide(kLevel1), Wide("Replaced"), nullptr), 0);
  EXPECT_EQ(K7QSetRegDWORD(Wide("n"), 1, Wide(kLevel1), Wide("Replaced"), nullptr), 0);
  EXPECT_EQ(FileBytes(store), bytes);
}

TEST(StoreFileReplacedWhileOpen, ByAFileThatIsNoDatabaseFailsAndLeavesItAlone) {
  // Shorter than a database page too, which SQLite would take for an empty database.
  ScopedStoreClock clock;
  for (const std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{4095}, std::size_t{20000}}) {
    const ScratchStore scratch;
    ASSERT_EQ(Set("Replaced", "name", "old"), 1);
    ASSERT_EQ(Get("Replaced", "name"), "old");
    const std::string bytes(size, 'x');
    std::ofstream(scratch.folder() / "other", std::ios::binary) << bytes;
    ReplaceStore(scratch.folder() / "other", scratch.store(), clock);
    SCOPED_TRACE(std::to_string(size) + " bytes");
    ExpectRefusedAndUntouched(scratch.store(), bytes);
  }
}

// A database with no tables and a page that nothing uses: empty to look at, damaged to check.
std::string DamagedEmptyDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE t(x); DROP TABLE t;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = FileBytes(file);
  std::fill(bytes.begin() + 32, bytes.begin() + 40, '\0');  // the free page leaves the free list
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  return bytes;
}

TEST(StoreFileReplacedWhileOpen, ByADamagedDatabaseThatLooksEmptyFailsAndLeavesItAlone) {
  ScopedStoreClock clock;
  const ScratchStore scratch;
  ASSERT_EQ(Set("Replaced", "name", "old"), 1);
  ASSERT_EQ(Get("Replaced", "name"), "old");
  const std::string bytes = DamagedEmptyDatabase(scratch.folder() / "other");
  ASSERT_NE(IntegrityCheck(scratch.folder() / "other"), "ok");
  ReplaceStore(scratch.folder() / "other", scratch.store(), clock);
  ExpectRefusedAndUntouched(scratch.store(), bytes);
}

TEST(StoreDirectoryRemovedWhileOpen, CallsAnswerTruthfully) {
  ScopedStoreClock clock;
  ScratchStore scratch;
  scratch.Use(scratch.folder() / "store" / "registry.db");
  ASSERT_EQ(Set("Gone", "before", "written before the directory went"), 1);
  ASSERT_EQ(Get("Gone", "before"), "written before the directory went");
  fs::remove_all(scratch.folder() / "store");
  clock.LetReadersLookAgain();

  EXPECT_EQ(Get("Gone", "before"), "-") << "a value read from a store that is gone";
  const int written = Set("Gone", "after", "written after the directory went");
  EXPECT_EQ(PeerRead(scratch.store(), "Gone", "after"), written == 1 ? "written after the directory went" : "-")
      << "the write answered " << written;
  EXPECT_EQ(fs::exists(scratch.store()), written == 1);
}

}  // namespace
