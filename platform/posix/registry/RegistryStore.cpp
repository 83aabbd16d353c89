// The registry's keys and values in SQLite: WAL journal with full sync, so that a committed
// write survives the process being killed, readers never wait for writers, and writers wait
// for each other a bounded time.
#include "registry/RegistryStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Registry.h"

namespace k7q::platform::registry {
namespace {

constexpr const char* kDefaultStorePath = "/var/lib/k7qcommon/registry.db";
constexpr int kBusyWaitMilliseconds = 20000;
// Marks a database as a store of ours; any other non-empty database is left untouched.
constexpr int kApplicationId = 0x4B375152;

constexpr const char* kSchema =
    "CREATE TABLE registry_keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, folded BLOB NOT NULL,"
    " name BLOB NOT NULL, UNIQUE(parent, folded));"
    "CREATE TABLE registry_values(key INTEGER NOT NULL, folded BLOB NOT NULL, name BLOB NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, folded)) WITHOUT ROWID;";

LONG FromSqlite(int code) {
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return kRegistrySuccess;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return kRegistryBadDatabase;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return kRegistryAccessDenied;
    default:
      return kRegistryIoFailed;
  }
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool MayWrite(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }
bool MayCreateIn(const std::string& directory) {
  return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// mkdir -p; false with errno set when a level cannot be made.
bool MakeDirectories(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode) || (errno = ENOTDIR, false);
  const std::string parent = DirectoryOf(directory);
  if (parent != directory && !MakeDirectories(parent)) return false;
  return mkdir(directory.c_str(), 0755) == 0 || errno == EEXIST;
}

// SQLite takes a file shorter than one page for an empty database and would write a new one over
// it; a file that does not begin with a database header is somebody else's.
bool BeginsLikeADatabase(const std::string& path) {
  static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return true;  // unreadable: opening the database reports it
  char start[sizeof kHeader] = {};
  const ssize_t got = read(file, start, sizeof start);
  close(file);
  return got == static_cast<ssize_t>(sizeof start) && std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

// An empty name is an empty blob, never NULL (which a null pointer would bind).
void BindName(sqlite3_stmt* statement, int index, WideView name) {
  static constexpr WCHAR kEmpty[] = {0};
  sqlite3_bind_blob(statement, index, name.empty() ? kEmpty : name.data(),
                    static_cast<int>(name.size() * sizeof(WCHAR)), SQLITE_STATIC);
}

// Resets a statement when the scope ends, so that no read transaction stays open between calls.
class Using {
 public:
  explicit Using(sqlite3_stmt* statement) : statement_(statement) {}
  Using(const Using&) = delete;
  Using& operator=(const Using&) = delete;
  ~Using() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  sqlite3_stmt* operator->() const { return statement_; }
  operator sqlite3_stmt*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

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

std::string StorePath() {
  const char* chosen = std::getenv("K7QCOMMON_REGISTRY");
  return chosen && *chosen ? chosen : kDefaultStorePath;
}

RegistryStore::~RegistryStore() { Disconnect(); }

LONG RegistryStore::Connect(bool create, FileCheck check) {
  const std::string path = StorePath();
  if (db_ != nullptr && owner_ == Forks() && path == path_ && IsStillTheFile(path, check))
    return create && !writable_ ? kRegistryAccessDenied : kRegistrySuccess;

  Disconnect();
  const std::string directory = DirectoryOf(path);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (!create) return kRegistryFileNotFound;
    if (!MakeDirectories(directory)) return errno == EACCES ? kRegistryAccessDenied : kRegistryIoFailed;
  }
  // The file's and its directory's permissions are the access right: the journal files sit beside it.
  const bool exists = stat(path.c_str(), &info) == 0;
  const bool writable = MayCreateIn(directory) && (!exists || MayWrite(path));
  if (!exists && !writable) return kRegistryAccessDenied;
  if (exists && info.st_size > 0 && !BeginsLikeADatabase(path)) return kRegistryBadDatabase;

  LONG status = Open(path, writable);
  Content content = Content::kForeign;
  if (status == kRegistrySuccess) status = Examine(&content);
  if (status == kRegistrySuccess && content == Content::kForeign) status = kRegistryBadDatabase;
  if (status == kRegistrySuccess && content == Content::kEmpty)
    status = writable ? Initialise() : kRegistryFileNotFound;
  if (status == kRegistrySuccess && writable) status = Execute("PRAGMA synchronous=FULL");
  if (status == kRegistrySuccess) status = Prepare();
  if (status != kRegistrySuccess) {
    Disconnect();
    return status;
  }
  if (stat(path.c_str(), &info) != 0) {
    Disconnect();
    return errno == ENOENT ? kRegistryFileNotFound : kRegistryIoFailed;
  }
  path_ = path;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  writable_ = writable;
  if (JournalIsWal()) commits_.Watch(db_);
  return create && !writable ? kRegistryAccessDenied : kRegistrySuccess;
}

// The connection outlives the calls, but the file at the path may not: through a connection to a
// file deleted or replaced since, writes would be lost to every other process and reads stale.
bool RegistryStore::IsStillTheFile(const std::string& path, FileCheck check) {
  if (check == FileCheck::kNone) return true;
  const auto now = std::chrono::steady_clock::now();
  if (check == FileCheck::kUnlessRecent && now - fileCheckedAt_ < kReadsRecheckFileAfter) return true;
  struct stat info {};
  const bool same = stat(path.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
  if (same) fileCheckedAt_ = now;
  return same;
}

void RegistryStore::Disconnect() {
  if (db_ != nullptr && owner_ == Forks()) {
    for (sqlite3_stmt* statement : {findKey_, insertKey_, getValue_, putValue_, begin_, commit_, rollback_})
      sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
  } else if (db_ != nullptr) {
    // A connection inherited through fork() belongs to the parent: leave it as it is, and keep
    // it for the process's life rather than losing it.
    static auto* const inherited = new std::vector<sqlite3*>;
    inherited->push_back(db_);
  }
  db_ = nullptr;
  findKey_ = insertKey_ = getValue_ = putValue_ = begin_ = commit_ = rollback_ = nullptr;
  knownPaths_.clear();
  commits_.Stop();
  knownValues_.clear();
  valuesSeenAt_ = {};
  writable_ = false;
  path_.clear();
  ++generation_;
}

LONG RegistryStore::Open(const std::string& path, bool writable) {
  const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  const int opened = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  owner_ = Forks();
  if (opened != SQLITE_OK) return FromSqlite(opened);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyWaitMilliseconds);
  // Closing never writes into the main file, so a file found damaged stays byte for byte as it was.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return kRegistrySuccess;
}

LONG RegistryStore::Examine(Content* content) {
  // One statement, so that both facts come from one snapshot while another process may be
  // making the store.
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(
      db_, "SELECT application_id, (SELECT count(*) FROM sqlite_schema) FROM pragma_application_id", -1, &statement,
      nullptr);
  if (code == SQLITE_OK) code = sqlite3_step(statement);
  const int id = code == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
  const int objects = code == SQLITE_ROW ? sqlite3_column_int(statement, 1) : 0;
  sqlite3_finalize(statement);
  if (code != SQLITE_ROW) return FromSqlite(code);
  const bool empty = id == 0 && objects == 0;
  if (id != kApplicationId && !empty) {
    *content = Content::kForeign;
    return kRegistrySuccess;
  }

  // A damaged file can look empty too; only a sound one may be made into a store.
  statement = nullptr;
  // The full check: the quick one misses rows out of key order, on which a write is stored where
  // no read finds it.
  code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &statement, nullptr);
  if (code == SQLITE_OK) code = sqlite3_step(statement);
  if (code == SQLITE_ROW) {
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const bool sound = verdict && std::strcmp(verdict, "ok") == 0;
    *content = !sound ? Content::kForeign : empty ? Content::kEmpty : Content::kOurs;
  }
  sqlite3_finalize(statement);
  return code == SQLITE_ROW ? kRegistrySuccess : FromSqlite(code);
}

// Makes the tables in a new, empty file. Another process may be doing the same: the write
// lock decides, and whoever comes second finds the store made.
LONG RegistryStore::Initialise() {
  // Changing the journal does not wait for other connections by itself.
  int code = SQLITE_OK;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitMilliseconds);
  while ((code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  LONG status = FromSqlite(code);
  if (status == kRegistrySuccess) status = Execute("BEGIN IMMEDIATE");
  if (status != kRegistrySuccess) return status;
  Content content = Content::kForeign;
  status = Examine(&content);
  if (status == kRegistrySuccess && content == Content::kEmpty) {
    status = Execute(kSchema);
    if (status == kRegistrySuccess) status = Execute(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
  } else if (status == kRegistrySuccess && content == Content::kForeign) {
    status = kRegistryBadDatabase;
  }
  if (status == kRegistrySuccess) status = Execute("COMMIT");
  if (status != kRegistrySuccess) Execute("ROLLBACK");
  return status;
}

LONG RegistryStore::Prepare() {
  const struct {
    sqlite3_stmt** statement;
    const char* sql;
  } statements[] = {
      {&findKey_, "SELECT id FROM registry_keys WHERE parent = ?1 AND folded = ?2"},
      {&insertKey_, "INSERT INTO registry_keys(parent, folded, name) VALUES(?1, ?2, ?3)"},
      {&getValue_, "SELECT type, data FROM registry_values WHERE key = ?1 AND folded = ?2"},
      // A value keeps the spelling of its name from its first write.
      {&putValue_,
       "INSERT INTO registry_values(key, folded, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
       " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& entry : statements) {
    const int code = sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
    if (code != SQLITE_OK) return FromSqlite(code);
  }
  return kRegistrySuccess;
}

// Only a WAL database keeps its wal-index current; nothing can switch it back while we are connected.
bool RegistryStore::JournalIsWal() {
  sqlite3_stmt* statement = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    wal = mode != nullptr && std::strcmp(mode, "wal") == 0;
  }
  sqlite3_finalize(statement);
  return wal;
}

LONG RegistryStore::Execute(const char* sql) { return FromSqlite(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

std::u16string RegistryStore::CacheKey(KeyId parent, const std::vector<Name>& path, std::size_t count) {
  std::u16string key;
  for (int shift = 0; shift < 64; shift += 16) key.push_back(static_cast<char16_t>(static_cast<std::uint64_t>(parent) >> shift));
  for (std::size_t i = 0; i < count; ++i) {
    key.push_back(u'\\');
    key.append(path[i].folded.begin(), path[i].folded.end());
  }
  return key;
}

LONG RegistryStore::FindChild(KeyId parent, const Name& name, KeyId* id) {
  Using find(findKey_);
  sqlite3_bind_int64(find, 1, parent);
  BindName(find, 2, name.folded);
  const int code = sqlite3_step(find);
  if (code == SQLITE_DONE) return kRegistryFileNotFound;
  if (code != SQLITE_ROW) return FromSqlite(code);
  *id = sqlite3_column_int64(find, 0);
  return kRegistrySuccess;
}

LONG RegistryStore::FindPath(KeyId parent, const std::vector<Name>& path, KeyId* id) {
  const std::u16string whole = CacheKey(parent, path, path.size());
  if (const auto known = knownPaths_.find(whole); known != knownPaths_.end()) {
    *id = known->second;
    return kRegistrySuccess;
  }
  KeyId current = parent;
  for (const Name& name : path) {
    const LONG status = FindChild(current, name, &current);
    if (status != kRegistrySuccess) return status;
  }
  knownPaths_.emplace(whole, current);
  *id = current;
  return kRegistrySuccess;
}

LONG RegistryStore::CreatePath(KeyId parent, const std::vector<Name>& path, KeyId* id) {
  // Most writes go to keys that exist: find them without taking the write lock.
  const LONG found = FindPath(parent, path, id);
  if (found != kRegistryFileNotFound) return found;

  LONG status = FromSqlite(sqlite3_step(begin_));
  sqlite3_reset(begin_);
  if (status != kRegistrySuccess) return status;
  KeyId current = parent;
  for (const Name& name : path) {
    status = FindChild(current, name, &current);
    if (status != kRegistryFileNotFound) {
      if (status == kRegistrySuccess) continue;
      break;
    }
    Using insert(insertKey_);
    sqlite3_bind_int64(insert, 1, current);
    BindName(insert, 2, name.folded);
    BindName(insert, 3, name.spelling);
    status = FromSqlite(sqlite3_step(insert));
    if (status != kRegistrySuccess) break;
    current = sqlite3_last_insert_rowid(db_);
  }
  if (status == kRegistrySuccess) {
    status = FromSqlite(sqlite3_step(commit_));
    sqlite3_reset(commit_);
  }
  if (status != kRegistrySuccess) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
    return status;
  }
  knownPaths_.emplace(CacheKey(parent, path, path.size()), current);
  *id = current;
  return kRegistrySuccess;
}

namespace {

// RegQueryValueExW's handing over of a found value.
LONG Deliver(DWORD storedType, const void* stored, DWORD storedSize, DWORD* type, unsigned char* data, DWORD* size) {
  if (type != nullptr) *type = storedType;
  if (size == nullptr) return kRegistrySuccess;
  const DWORD room = *size;
  *size = storedSize;
  if (data == nullptr) return kRegistrySuccess;
  if (room < storedSize) return kRegistryMoreData;
  if (storedSize > 0) std::memcpy(data, stored, storedSize);
  return kRegistrySuccess;
}

constexpr std::size_t kMostKnownValues = 4096;

}  // namespace

LONG RegistryStore::QueryValue(KeyId key, const Name& name, DWORD* type, unsigned char* data, DWORD* size) {
  std::u16string known = CacheKey(key, {}, 0);
  known.append(name.folded.begin(), name.folded.end());
  // Answer from what was read since the last commit anywhere; any commit makes it stale.
  CommitWatch::Header before{};
  const bool steady = commits_.Read(before);
  if (steady && before == valuesSeenAt_) {
    if (const auto value = knownValues_.find(known); value != knownValues_.end()) {
      if (!value->second.found) return kRegistryFileNotFound;
      return Deliver(value->second.type, value->second.data.data(), static_cast<DWORD>(value->second.data.size()), type,
                     data, size);
    }
  } else if (steady) {
    knownValues_.clear();
    valuesSeenAt_ = before;
  }

  Using get(getValue_);
  sqlite3_bind_int64(get, 1, key);
  BindName(get, 2, name.folded);
  const int code = sqlite3_step(get);
  if (code != SQLITE_DONE && code != SQLITE_ROW) return FromSqlite(code);
  const auto storedType = code == SQLITE_ROW ? static_cast<DWORD>(sqlite3_column_int64(get, 0)) : 0;
  const auto* stored = code == SQLITE_ROW ? static_cast<const unsigned char*>(sqlite3_column_blob(get, 1)) : nullptr;
  const auto storedSize = code == SQLITE_ROW ? static_cast<DWORD>(sqlite3_column_bytes(get, 1)) : 0;

  // Kept only when no commit came between the two looks, so that it is the state `before` names.
  CommitWatch::Header after{};
  if (steady && commits_.Read(after) && after == before) {
    if (knownValues_.size() >= kMostKnownValues) knownValues_.clear();
    KnownValue& value = knownValues_[known];
    value = {code == SQLITE_ROW, storedType, {}};
    if (storedSize > 0) value.data.assign(stored, stored + storedSize);  // an empty blob comes as a null pointer
  }
  if (code == SQLITE_DONE) return kRegistryFileNotFound;
  return Deliver(storedType, stored, storedSize, type, data, size);
}

LONG RegistryStore::SetValue(KeyId key, const Name& name, DWORD type, const unsigned char* data, DWORD size) {
  Using put(putValue_);
  sqlite3_bind_int64(put, 1, key);
  BindName(put, 2, name.folded);
  BindName(put, 3, name.spelling);
  sqlite3_bind_int64(put, 4, type);
  if (size == 0)
    sqlite3_bind_zeroblob(put, 5, 0);
  else
    sqlite3_bind_blob64(put, 5, data, size, SQLITE_STATIC);
  // One statement in autocommit: committed, at full sync, when the step returns.
  return FromSqlite(sqlite3_step(put));
}

}  // namespace k7q::platform::registry
