// SPDX-License-Identifier: MIT
// Every file operation of each settings call, failed in turn through a fault-injecting VFS, as a
// real disk fails them: open, read, write (a full disk, an I/O error), sync, lock (busy, an I/O
// error). Counted on a clean call first; then each point fails once, and (but for busy, which the
// store waits out) from that point on. Each time: the call answers 0, or 1 where SQLite's own
// retry got past the fault, with its value stored whole; the store holds exactly what it held
// before, or what the clean call leaves (after a 0 only where a sync failed: the writer syncs the
// log once its commit is done, and others may read what it committed); a reopened store shows the
// same; and the same call succeeds once the fault clears. K7Q_PRINT_FAULT_TABLES=1 prints the
// tables.
#include <gtest/gtest.h>

#include <K7QCommon.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "settings/posix/FaultInjectingVfs.h"
#include "settings/posix/StoreSeams.h"
#include "support/ScratchStore.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;
using k7q::test::FaultInjectingVfs;
using k7q::test::FileOperation;

const WCHAR* const kLevel1 = K7Q_TEXT("Faults");
const WCHAR* const kLevel2 = K7Q_TEXT("Key");
const std::string kOldText = "the text stored before";
constexpr DWORD kOldNumber = 1111;

// The keys and the values of a store, as another connection reads them; empty where there is no store.
struct Contents {
  std::string keys;
  std::string values;
  bool operator==(const Contents&) const = default;
};

void PrintTo(const Contents& contents, std::ostream* out) {
  *out << "keys:\n" << contents.keys << "values:\n" << contents.values;
}

std::string Rows(sqlite3* db, const char* sql) {
  std::string rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return rows;
  for (int code; (code = sqlite3_step(statement)) == SQLITE_ROW;) {
    rows += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    rows += '\n';
  }
  sqlite3_finalize(statement);
  return rows;
}

Contents ContentsOf(const fs::path& store) {
  if (!fs::exists(store)) return {};
  sqlite3* db = nullptr;
  Contents contents;
  // Read only, and no checkpoint on closing: looking changes nothing.
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    contents.keys = Rows(db, "SELECT id || ' ' || parent || ' ' || hex(name) FROM registry_keys ORDER BY id");
    contents.values = Rows(
        db, "SELECT key || ' ' || hex(name) || ' ' || type || ' ' || hex(data) FROM registry_values ORDER BY key, folded");
  }
  sqlite3_close(db);
  return contents;
}

// How the process stands to the store when the call begins.
enum class Start {
  kNoStore,     // no store file yet
  kConnecting,  // the store exists; the call connects to it
  kConnected,   // connected, the key known, the value not read since the last commit
  kCached,      // the value read since the last commit
};

const char* NameOf(Start start) {
  switch (start) {
    case Start::kNoStore: return "no store yet";
    case Start::kConnecting: return "connecting";
    case Start::kConnected: return "connected";
    case Start::kCached: return "value cached";
  }
  return "";
}

// What a call that answered 0 may leave: nothing at all, or the keys of its path, which the
// registry creates (and commits) before it writes the value.
enum class Leaves { kNothing, kItsKeys };

struct Call {
  std::string name;
  // Runs the call; answers its result and, through `read`, what a read gave ("-" when it left
  // its output as it was).
  std::function<int(std::string* read)> run;
  bool writes;
  std::string expectedRead;  // what a read gives
  Leaves leaves;
};

namespace reg = k7q::platform;

// The registry call on the settings' key, as the tool makes it; answers its status.
LONG OnSettingsKey(DWORD access, const std::function<LONG(reg::RegistryKey)>& use) {
  reg::RegistryKey key{};
  LONG status = reg::RegistryOpenKey(reg::kLocalMachine, K7Q_TEXT("SOFTWARE\\Zelmora\\Faults\\Key"), access, &key);
  if (status != reg::kRegistrySuccess) return status;
  status = use(key);
  reg::RegistryCloseKey(key);
  return status;
}

std::vector<Call> Writes() {
  return {
      {"K7QSetRegString, an existing value",
       [](std::string*) { return K7QSetRegString(K7Q_TEXT("Text"), K7Q_TEXT("new text"), kLevel1, kLevel2, nullptr); },
       true, "", Leaves::kNothing},
      {"K7QSetRegDWORD, an existing value",
       [](std::string*) { return K7QSetRegDWORD(K7Q_TEXT("Number"), 2222, kLevel1, kLevel2, nullptr); }, true, "",
       Leaves::kNothing},
      {"K7QSetRegString, a new value",
       [](std::string*) { return K7QSetRegString(K7Q_TEXT("Added"), K7Q_TEXT("added"), kLevel1, kLevel2, nullptr); },
       true, "", Leaves::kNothing},
      {"K7QSetRegString, in new keys",
       [](std::string*) {
         return K7QSetRegString(K7Q_TEXT("Text"), K7Q_TEXT("deeper"), kLevel1, K7Q_TEXT("NewKey"), K7Q_TEXT("Deeper"));
       },
       true, "", Leaves::kItsKeys},
      // Gone already counts as done, so that the call succeeds again once the fault clears.
      {"RegistryDeleteValue",
       [](std::string*) {
         const LONG status = OnSettingsKey(reg::kKeySetValue, [](reg::RegistryKey key) {
           return reg::RegistryDeleteValue(key, K7Q_TEXT("Text"));
         });
         return status == reg::kRegistrySuccess || status == reg::kRegistryFileNotFound ? 1 : 0;
       },
       true, "", Leaves::kNothing},
  };
}

std::vector<Call> Reads() {
  return {
      {"K7QGetRegString",
       [](std::string* read) {
         CString value(K7Q_TEXT("-"));
         const int result = K7QGetRegString(K7Q_TEXT("Text"), value, kLevel1, kLevel2, nullptr);
         *read = Narrow(value);
         return result;
       },
       false, kOldText, Leaves::kNothing},
      {"K7QGetRegDWORD",
       [](std::string* read) {
         DWORD value = 99;
         const int result = K7QGetRegDWORD(K7Q_TEXT("Number"), value, kLevel1, kLevel2, nullptr);
         *read = value == 0 ? "-" : std::to_string(value);  // a failed read leaves 0
         return result;
       },
       false, std::to_string(kOldNumber), Leaves::kNothing},
      {"RegistryEnumValue",
       [](std::string* read) {
         WCHAR name[8] = {'-', 0};
         DWORD length = 8;
         const LONG status = OnSettingsKey(reg::kKeyRead, [&](reg::RegistryKey key) {
           return reg::RegistryEnumValue(key, 0, name, &length, nullptr, nullptr, nullptr);
         });
         *read = Narrow(name);
         return status == reg::kRegistrySuccess ? 1 : 0;
       },
       false, "Number", Leaves::kNothing},
  };
}

// Fills the scratch store and puts the process in `start` to it, all without faults.
void Prepare(Start start, const Call& call) {
  if (start == Start::kNoStore) return;
  ASSERT_EQ(K7QSetRegString(K7Q_TEXT("Text"), Wide(kOldText), kLevel1, kLevel2, nullptr), 1);
  ASSERT_EQ(K7QSetRegDWORD(K7Q_TEXT("Number"), kOldNumber, kLevel1, kLevel2, nullptr), 1);
  std::string ignored;
  CString absent;
  switch (start) {
    case Start::kConnecting:
      LetGoOfTheStore();
      break;
    case Start::kConnected:
      K7QGetRegString(K7Q_TEXT("Absent"), absent, kLevel1, kLevel2, nullptr);
      break;
    case Start::kCached:
      ASSERT_EQ(call.run(&ignored), 1);
      break;
    case Start::kNoStore:
      break;
  }
}

const char* OperationName(FileOperation operation) {
  static const char* const names[] = {"open", "read", "write", "sync", "lock"};
  return names[static_cast<std::size_t>(operation)];
}

struct Fault {
  FileOperation operation;
  int error;
  const char* errorName;
  bool persistent;
};

const Fault kFaults[] = {
    {FileOperation::kOpen, SQLITE_CANTOPEN, "SQLITE_CANTOPEN", false},
    {FileOperation::kOpen, SQLITE_CANTOPEN, "SQLITE_CANTOPEN", true},
    {FileOperation::kRead, SQLITE_IOERR_READ, "SQLITE_IOERR_READ", false},
    {FileOperation::kRead, SQLITE_IOERR_READ, "SQLITE_IOERR_READ", true},
    {FileOperation::kWrite, SQLITE_FULL, "SQLITE_FULL", false},
    {FileOperation::kWrite, SQLITE_FULL, "SQLITE_FULL", true},
    {FileOperation::kWrite, SQLITE_IOERR_WRITE, "SQLITE_IOERR_WRITE", false},
    {FileOperation::kWrite, SQLITE_IOERR_WRITE, "SQLITE_IOERR_WRITE", true},
    {FileOperation::kSync, SQLITE_IOERR_FSYNC, "SQLITE_IOERR_FSYNC", false},
    {FileOperation::kSync, SQLITE_IOERR_FSYNC, "SQLITE_IOERR_FSYNC", true},
    // Another holder of a lock: the store waits its turn, so busy is only ever for a while.
    {FileOperation::kLock, SQLITE_BUSY, "SQLITE_BUSY", false},
    {FileOperation::kLock, SQLITE_IOERR_LOCK, "SQLITE_IOERR_LOCK", false},
    {FileOperation::kLock, SQLITE_IOERR_LOCK, "SQLITE_IOERR_LOCK", true},
};

// What a clean call starts from and leaves, and how many operations of each kind it makes.
struct CleanCall {
  Contents before;
  Contents after;
  std::map<FileOperation, unsigned> points;
};

CleanCall RunClean(const Call& call, Start start, ScratchStore& scratch) {
  // A store of its own for each run, so that every run starts from the same files.
  const fs::path store = scratch.Next();
  Prepare(start, call);
  CleanCall clean;
  clean.before = ContentsOf(store);
  FaultInjectingVfs::Reset();
  std::string read;
  EXPECT_EQ(call.run(&read), 1) << "the clean call";
  for (const Fault& fault : kFaults) clean.points[fault.operation] = FaultInjectingVfs::Count(fault.operation);
  clean.after = ContentsOf(store);
  if (!call.writes) {
    EXPECT_EQ(read, call.expectedRead) << "the clean call";
    EXPECT_EQ(clean.after, clean.before) << "a clean read";
  } else {
    EXPECT_GT(clean.points[FileOperation::kSync], 0u) << "a write answered 1 without a sync";
  }
  return clean;
}

// Runs `call` with `fault` at `point` and checks what it answered and left. Answers the call's
// result and a mark: '=' the store as before, '+' as the clean call leaves it, 'k' only its keys
// made; '!' anything else.
std::string RunWithFault(const Call& call, Start start, const Fault& fault, unsigned point, const CleanCall& clean,
                         ScratchStore& scratch) {
  const fs::path store = scratch.Next();
  Prepare(start, call);
  EXPECT_EQ(ContentsOf(store), clean.before) << "every run starts from the same store";

  FaultInjectingVfs::Arm(fault.operation, point, fault.error, fault.persistent);
  std::string read;
  const int result = call.run(&read);
  EXPECT_GT(FaultInjectingVfs::Failed(), 0u) << "the fault point was never reached";
  FaultInjectingVfs::Reset();

  const Contents after = ContentsOf(store);
  LetGoOfTheStore();
  const Contents reopened = ContentsOf(store);
  EXPECT_EQ(reopened, after) << "the store reopened holds other than it did";
  bool kept = false;
  if (result == 0) {
    const bool onlyItsKeys = call.leaves == Leaves::kItsKeys && after.values == clean.before.values &&
                             (after.keys == clean.before.keys || after.keys == clean.after.keys);
    // Committed, and not known to be on disk.
    const bool committedUnsynced = fault.operation == FileOperation::kSync && after == clean.after;
    kept = after == clean.before || onlyItsKeys || committedUnsynced;
    EXPECT_TRUE(kept) << "a call that answered 0 changed the store";
    if (!call.writes) {
      EXPECT_EQ(read, "-") << "a failed read changed its output";
    }
  } else {
    EXPECT_EQ(result, 1);
    kept = after == clean.after;
    EXPECT_TRUE(kept) << "a call that answered 1 left the store other than a clean call does";
    if (!call.writes) {
      EXPECT_EQ(read, call.expectedRead);
    }
  }

  read.clear();
  EXPECT_EQ(call.run(&read), 1) << "the call once the fault cleared";
  EXPECT_EQ(ContentsOf(store), clean.after) << "the call once the fault cleared";
  if (!call.writes) {
    EXPECT_EQ(read, call.expectedRead) << "the call once the fault cleared";
  }

  const char* mark = !kept || reopened != after ? "!" : after == clean.before ? "=" : after == clean.after ? "+" : "k";
  return std::to_string(result) + mark;
}

// Runs `call` from `start` with every fault of kFaults at each of its points; answers the table.
std::string FaultTable(const Call& call, Start start) {
  // Memory, where there is some, for the many stores of a table.
  ScratchStore scratch(MemoryFolder());
  const CleanCall clean = RunClean(call, start, scratch);

  std::ostringstream table;
  table << call.name << ", " << NameOf(start) << "\n";
  std::string none;
  std::size_t kindsNone = 0;
  for (const auto& [operation, count] : clean.points) {
    if (count != 0) continue;
    none += std::string(kindsNone++ == 0 ? "" : ", ") + OperationName(operation);
  }
  if (kindsNone == clean.points.size())
    table << "  no file operation to fail: answered from what the process read before\n";
  else if (!none.empty())
    table << "  no " << none << " operations\n";

  for (const Fault& fault : kFaults) {
    const unsigned points = clean.points.at(fault.operation);
    if (points == 0) continue;
    table << "  " << OperationName(fault.operation) << " " << fault.errorName
          << (fault.persistent ? ", from then on" : ", once") << ", " << points << " points:";
    for (unsigned point = 1; point <= points; ++point) {
      SCOPED_TRACE(call.name + ", " + NameOf(start) + ", " + OperationName(fault.operation) + " " + fault.errorName +
                   (fault.persistent ? " from" : " at") + " point " + std::to_string(point));
      table << " " << RunWithFault(call, start, fault, point, clean, scratch);
    }
    table << "\n";
  }
  return table.str();
}

void Print(const std::string& table) {
  const char* wanted = std::getenv("K7Q_PRINT_FAULT_TABLES");
  if (wanted != nullptr && *wanted != '\0' && *wanted != '0') std::fputs(table.c_str(), stdout);
}

class StoreFaultTable : public testing::Test {
 protected:
  StoreFaultTable() : vfs_(FaultInjectingVfs::Register()) {}

 private:
  k7q::test::ScopedStoreVfs vfs_;
};

TEST_F(StoreFaultTable, EveryFaultOfAWriteAnswersZeroAndKeepsTheStore) {
  for (const Call& call : Writes())
    for (const Start start : {Start::kConnecting, Start::kConnected}) Print(FaultTable(call, start));
  // The first write makes the store, its keys and the value, each committed in turn.
  Call first = Writes().front();
  first.name = "K7QSetRegString, the store's first write";
  first.leaves = Leaves::kItsKeys;
  Print(FaultTable(first, Start::kNoStore));
}

TEST_F(StoreFaultTable, EveryFaultOfAReadAnswersZeroAndChangesNothing) {
  for (const Call& call : Reads())
    for (const Start start : {Start::kConnecting, Start::kConnected, Start::kCached}) Print(FaultTable(call, start));
}

}  // namespace
