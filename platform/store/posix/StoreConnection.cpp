// SPDX-License-Identifier: MIT
// A writer's commit leaves the log unsynced (synchronous=NORMAL: SQLite still syncs the log before
// every checkpoint, the store after it, and the log's header when it starts over); the writer syncs
// the log itself once it has passed the lock on (SyncLog), so that the syncs of writers that commit
// one after another overlap. A store with a rollback journal syncs at every commit
// (synchronous=FULL). Writers wait for each other a bounded time.
//
// A process that may only read the store reads it through SQLite's own rules for read-only
// connections to a WAL database: it needs the -wal and -shm files to exist, since it may not make
// them (NO_CKPT_ON_CLOSE keeps every connection of ours from deleting them: the last close never
// checkpoints, and SQLite deletes both only after a checkpoint at close), and it maps the -shm read
// only ("readonly_shm"), so that it never creates or changes a file even where it could. While a
// writer has the store open the wal-index is live and its reads are as fast as a writer's; with no
// writer there, SQLite rebuilds the index in private memory and reads stay correct, and the read
// cache watches the -shm through a view of its own (SharedIndexView), so that reads stay as fast. A reader that
// finds the index half-written by a writer killed at that instant waits for a writer to rebuild it
// (SQLITE_READONLY_RECOVERY), see Statement.cpp. Checkpoints copy pages into the database only up to
// what every reader's snapshot allows, so none of this sees a half-written value.
#include "store/StoreConnection.h"

#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "store/Schema.h"
#include "store/SharedIndexView.h"
#include "store/SqliteStatus.h"
#include "store/Statement.h"
#include "store/StoreUri.h"
#include "store/StoreVfs.h"

namespace k7q::platform::registry {
namespace {

// The files this process's connections are open on. Closing any descriptor of a file drops all of
// the process's POSIX locks on it, SQLite's included, so that another process could take the file
// for unused and delete its -wal and -shm: a file already open here is not opened again outside
// SQLite, and the view of its wal-index goes only with the last connection.
class OpenFiles {
 public:
  void Add(const std::pair<dev_t, ino_t>& file) {
    const std::lock_guard guard(lock_);
    ++open_[file].connections;
  }
  void Remove(const std::pair<dev_t, ino_t>& file) {
    const std::lock_guard guard(lock_);
    if (const auto entry = open_.find(file); entry != open_.end() && --entry->second.connections == 0)
      open_.erase(entry);
  }
  bool IsOpen(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    const std::lock_guard guard(lock_);
    return open_.count({info.st_dev, info.st_ino}) > 0;
  }
  // The view of the wal-index of `file`, open here, made on first use from `indexPath`; `viewed`
  // gets the identity of the file it maps.
  const volatile unsigned char* SharedIndex(const std::pair<dev_t, ino_t>& file, const std::string& indexPath,
                                            std::pair<dev_t, ino_t>* viewed) {
    const std::lock_guard guard(lock_);
    const auto entry = open_.find(file);
    if (entry == open_.end()) return nullptr;
    std::unique_ptr<SharedIndexView>& view = entry->second.index;
    struct stat info {};
    const bool replaced = view != nullptr && view->Page() != nullptr && lstat(indexPath.c_str(), &info) == 0 &&
                          std::pair(info.st_dev, info.st_ino) != view->Identity();
    // Other connections may still watch a view replaced: it goes with the last of them.
    if (replaced) entry->second.replaced.push_back(std::move(view));
    if (view == nullptr || view->Page() == nullptr) view = std::make_unique<SharedIndexView>(indexPath);
    *viewed = view->Identity();
    return view->Page();
  }

 private:
  struct File {
    int connections = 0;
    std::unique_ptr<SharedIndexView> index;
    std::vector<std::unique_ptr<SharedIndexView>> replaced;
  };
  std::mutex lock_;
  std::map<std::pair<dev_t, ino_t>, File> open_;
};

OpenFiles& TheOpenFiles() {
  static auto* const files = new OpenFiles;  // never destroyed: connections outlive exit
  return *files;
}

// A process that may not write the store may not make its -wal and -shm either: without them (a
// tool other than this library closed the store last and removed them) it has nothing to read by.
bool HasWalFiles(const std::string& path) {
  struct stat info {};
  return lstat((path + "-wal").c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         lstat((path + "-shm").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Counts the forks that made this process: a connection made before one belongs to the parent.
// Cheaper on every call than asking for the process id.
std::atomic<unsigned> forks{0};
void CountFork() { forks.fetch_add(1, std::memory_order_relaxed); }
// SQLite's own checkpoint after a commit passes as many frames as it reaches.
constexpr int kCheckpointAfterFrames = 1000;

int NoteLogFrames(void* logFrames, sqlite3*, const char*, int frames) {
  *static_cast<int*>(logFrames) = frames;
  return SQLITE_OK;
}

unsigned Forks() {
  static const bool counting = pthread_atfork(nullptr, nullptr, CountFork) == 0;
  (void)counting;
  return forks.load(std::memory_order_relaxed);
}

}  // namespace

const volatile unsigned char* StoreConnection::SharedIndex() {
  if (db_ == nullptr || writable_ || !counted_) return nullptr;
  const std::string indexPath = file_.Path() + "-shm";
  std::pair<dev_t, ino_t> viewed{};
  const volatile unsigned char* page = TheOpenFiles().SharedIndex(file_.Identity(), indexPath, &viewed);
  // The view watches one file: should another take its place, commits go there, unseen.
  if (page != nullptr) file_.AlsoCheck(indexPath, viewed);
  return page;
}

// SQLite's own checkpoint after a commit copies the log into the store while the next writer may
// already write: that writer began at a snapshot the log reaches past the copy, so it adds to the
// log rather than starting it over. With writers of several processes in a row the log then never
// starts over: it grows without end, every commit lengthens the file (its sync writes the file's
// size too) and copies the log anew. Copied while this writer holds the write lock (RESTART), the
// log is whole in the store when the next writer begins, and that one starts it over. Nothing waits
// for it: a writer or reader in the way leaves the copy as far as it got, as SQLite's own does.
void StoreConnection::CheckpointWhenDue() {
  if (logFrames_ < kCheckpointAfterFrames) return;
  logFrames_ = 0;
  sqlite3_busy_timeout(db_, 0);
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(kBusyWait.count()));
}

// Through SQLite's own file of the log, so that a VFS stacked below sees the sync as SQLite's own.
// A sync writes every byte written to the file before it, whichever process wrote it: the log of
// this writer's commit, and of the commits before it.
bool StoreConnection::SyncLog() {
  if (!logSyncedAfterCommit_) return true;  // synced by the commit
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || log == nullptr ||
      log->pMethods == nullptr)
    return false;
  return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

bool StoreConnection::Inherited() const { return db_ != nullptr && owner_ != Forks(); }

bool StoreConnection::IsCurrent(const char* path, FileCheck check) {
  return db_ != nullptr && !Inherited() && std::strcmp(path, file_.Path().c_str()) == 0 &&
         file_.IsStillTheFile(check);
}

LONG StoreConnection::Open(const std::string& path, bool create) {
  Close();
  bool writable = false;
  LONG status = StoreFile::ReadyToConnect(path, create, !TheOpenFiles().IsOpen(path), &writable);
  if (status == kRegistrySuccess && !writable && !HasWalFiles(path)) status = kRegistryFileNotFound;
  // A missing store is put in place whole, so that no reader meets one half made and no writer
  // has to switch its journal while others read it; what cannot be placed is made where it lies.
  struct stat info {};
  if (status == kRegistrySuccess && create && writable && role_ == StoreRole::kWriter &&
      lstat(path.c_str(), &info) != 0 && errno == ENOENT)
    StoreFile::PlaceNewStore(path, NewStoreImage());
  if (status == kRegistrySuccess) status = OpenDatabase(path, writable);
  StoreContent content = StoreContent::kForeign;
  if (status == kRegistrySuccess) status = ExamineStore(db_, &content);
  if (status == kRegistrySuccess && content == StoreContent::kForeign) status = kRegistryBadDatabase;
  const bool writes = writable && role_ == StoreRole::kWriter;
  if (status == kRegistrySuccess && content == StoreContent::kEmpty)
    status = writes ? MakeStore(db_, kBusyWait) : kRegistryFileNotFound;
  // With a rollback journal the commit writes the store itself, and has to sync it before it ends.
  logSyncedAfterCommit_ = status == kRegistrySuccess && writes && JournalIsWal(db_);
  if (status == kRegistrySuccess && writes)
    status = Execute(db_, logSyncedAfterCommit_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
  if (status == kRegistrySuccess && writes) StoreFile::RemoveLeftDrafts(path);
  // In place of SQLite's checkpoint after a commit: CheckpointWhenDue.
  if (status == kRegistrySuccess && writes) sqlite3_wal_hook(db_, NoteLogFrames, &logFrames_);
  if (status == kRegistrySuccess) status = file_.Remember(path);
  if (status != kRegistrySuccess) {
    Close();
    return status;
  }
  TheOpenFiles().Add(file_.Identity());
  counted_ = true;
  writable_ = writable;
  return kRegistrySuccess;
}

LONG StoreConnection::OpenDatabase(const std::string& path, bool writable) {
  const bool writes = writable && role_ == StoreRole::kWriter;
  const int flags = (writes ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_URI;
  const int opened = sqlite3_open_v2(UriOfFile(path, writable ? "" : "readonly_shm=1").c_str(), &db_, flags, ConnectionVfs());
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
    // losing it. The child's threads let go of their stores' connections at once.
    static auto* const lock = new std::mutex;
    static auto* const inherited = new std::vector<sqlite3*>;
    const std::lock_guard guard(*lock);
    inherited->push_back(db_);
  } else if (db_ != nullptr) {
    sqlite3_close_v2(db_);
  }
  if (counted_) TheOpenFiles().Remove(file_.Identity());
  counted_ = false;
  db_ = nullptr;
  writable_ = false;
  file_.Forget();
}

}  // namespace k7q::platform::registry
