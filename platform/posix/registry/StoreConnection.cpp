// Full sync, so that a committed write survives the process being killed; writers wait for each
// other a bounded time.
#include "registry/StoreConnection.h"

#include <pthread.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/Registry.h"
#include "registry/Schema.h"
#include "registry/SqliteStatus.h"
#include "registry/Statement.h"
#include "registry/StoreVfs.h"

namespace k7q::platform::registry {
namespace {

// How long a write waits for the other writers before it gives up.
constexpr std::chrono::milliseconds kBusyWait{20000};

// Counts the forks that made this process: a connection made before one belongs to the parent.
// Cheaper on every call than asking for the process id.
std::atomic<unsigned> forks{0};
void CountFork() { forks.fetch_add(1, std::memory_order_relaxed); }
unsigned Forks() {
  static const bool counting = pthread_atfork(nullptr, nullptr, CountFork) == 0;
  (void)counting;
  return forks.load(std::memory_order_relaxed);
}

}  // namespace

bool StoreConnection::Inherited() const { return db_ != nullptr && owner_ != Forks(); }

bool StoreConnection::IsCurrent(const std::string& path, FileCheck check) {
  return db_ != nullptr && !Inherited() && path == file_.Path() && file_.IsStillTheFile(check);
}

LONG StoreConnection::Open(const std::string& path, bool create) {
  Close();
  bool writable = false;
  LONG status = StoreFile::ReadyToConnect(path, create, &writable);
  if (status == kRegistrySuccess) status = OpenDatabase(path, writable);
  StoreContent content = StoreContent::kForeign;
  if (status == kRegistrySuccess) status = ExamineStore(db_, &content);
  if (status == kRegistrySuccess && content == StoreContent::kForeign) status = kRegistryBadDatabase;
  if (status == kRegistrySuccess && content == StoreContent::kEmpty)
    status = writable ? MakeStore(db_, kBusyWait) : kRegistryFileNotFound;
  if (status == kRegistrySuccess && writable) status = Execute(db_, "PRAGMA synchronous=FULL");
  if (status == kRegistrySuccess) status = file_.Remember(path);
  if (status != kRegistrySuccess) {
    Close();
    return status;
  }
  writable_ = writable;
  return kRegistrySuccess;
}

LONG StoreConnection::OpenDatabase(const std::string& path, bool writable) {
  const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  const int opened = sqlite3_open_v2(path.c_str(), &db_, flags, ConnectionVfs());
  owner_ = Forks();
  if (opened != SQLITE_OK) return RegistryStatusOf(opened);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(kBusyWait.count()));
  // Closing never writes into the main file, so a file found damaged stays byte for byte as it was.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return kRegistrySuccess;
}

void StoreConnection::Close() {
  if (Inherited()) {
    // Leave the parent's connection as it is, and keep it for the process's life rather than
    // losing it.
    static auto* const inherited = new std::vector<sqlite3*>;
    inherited->push_back(db_);
  } else if (db_ != nullptr) {
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  writable_ = false;
  file_.Forget();
}

}  // namespace k7q::platform::registry
