// The Linux registry's keys and values in one SQLite database file, shared by every process
// of the machine. One connection per process; the caller serialises the calls.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include "registry/CommitWatch.h"

#include <cstdint>
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace k7q::platform::registry {

using KeyId = std::int64_t;
inline constexpr KeyId kRootKey = 0;  // HKEY_LOCAL_MACHINE itself; never a row

// A key or value name with its case-folded form, which is what names compare by.
struct Name {
  WideView spelling;
  WideString folded;
};

// The store file: K7QCOMMON_REGISTRY when set, else the machine-wide default.
std::string StorePath();

class RegistryStore {
 public:
  RegistryStore() = default;
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  ~RegistryStore();

  // How long a reading call trusts that the file at the path is still the one connected to. A
  // look at the file costs more than the rest of a cached read; writing calls always look, so a
  // file replaced or deleted from outside never takes a write with it, and reads follow within
  // this time.
  static constexpr std::chrono::milliseconds kReadsRecheckFileAfter{20};

  // Whether Connect looks again that the file at the path is still the one connected to.
  enum class FileCheck { kNow, kUnlessRecent, kNone };

  // Makes sure the connection is to the current store file. Without `create`, a missing store
  // file gives kRegistryFileNotFound; with it, the directory and the file are made.
  LONG Connect(bool create, FileCheck check);
  bool Writable() const { return writable_; }
  // Changes whenever the connection is made anew, so that keys opened on another one are told apart.
  std::uint64_t Generation() const { return generation_; }

  LONG FindPath(KeyId parent, const std::vector<Name>& path, KeyId* id);
  LONG CreatePath(KeyId parent, const std::vector<Name>& path, KeyId* id);
  LONG QueryValue(KeyId key, const Name& name, DWORD* type, unsigned char* data, DWORD* size);
  LONG SetValue(KeyId key, const Name& name, DWORD type, const unsigned char* data, DWORD size);

 private:
  enum class Content { kOurs, kEmpty, kForeign };

  void Disconnect();
  LONG Open(const std::string& path, bool writable);
  LONG Examine(Content* content);
  LONG Initialise();
  LONG Prepare();
  LONG FindChild(KeyId parent, const Name& name, KeyId* id);
  LONG Execute(const char* sql);
  bool JournalIsWal();
  bool IsStillTheFile(const std::string& path, FileCheck check);
  static std::u16string CacheKey(KeyId parent, const std::vector<Name>& path, std::size_t count);

  sqlite3* db_ = nullptr;
  std::string path_;
  // The file the connection was made to, so that one deleted or replaced since is noticed.
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::chrono::steady_clock::time_point fileCheckedAt_{};
  unsigned owner_ = 0;  // the fork count when db_ was opened; a forked child must not touch it
  bool writable_ = false;
  std::uint64_t generation_ = 0;

  sqlite3_stmt* findKey_ = nullptr;
  sqlite3_stmt* insertKey_ = nullptr;
  sqlite3_stmt* getValue_ = nullptr;
  sqlite3_stmt* putValue_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;

  // Keys are never deleted, so a path once found names the same key for the connection's life.
  std::unordered_map<std::u16string, KeyId> knownPaths_;

  // Values as read while no commit happened, kept until the next commit of any process.
  struct KnownValue {
    bool found;
    DWORD type;
    std::vector<unsigned char> data;
  };
  CommitWatch commits_;
  CommitWatch::Header valuesSeenAt_{};
  std::unordered_map<std::u16string, KnownValue> knownValues_;
};

}  // namespace k7q::platform::registry
