// SPDX-License-Identifier: MIT
// A Linux settings store of the caller's own: a new folder, and K7QCOMMON_REGISTRY naming a store
// file in it while the ScratchStore lives. When it goes, the variable holds again what it held
// before, and the folder goes with everything in it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <K7QCommon.h>

#include "support/TempTree.h"

// Memory where there is some, for runs that make many stores (a store syncs every write);
// else the temporary folder.
inline fs::path MemoryFolder() { return fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(); }

class ScratchStore {
 public:
  explicit ScratchStore(const fs::path& base = fs::temp_directory_path()) : tree_(base) {
    if (const char* held = std::getenv(kVariable)) previous_ = held;
    // Open to every user, so that a process of another user reaches the store.
    fs::permissions(tree_.root(), fs::perms(0755));
    Use(tree_.At("registry.db"));
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;
  ~ScratchStore() {
    if (previous_) setenv(kVariable, previous_->c_str(), 1);
    else unsetenv(kVariable);
  }

  const fs::path& folder() const { return tree_.root(); }
  // The store file the library uses now.
  const fs::path& store() const { return store_; }

  // Points the library at `store`, in the folder or below it.
  void Use(const fs::path& store) {
    store_ = store;
    setenv(kVariable, store_.c_str(), 1);
  }

  // Points the library at a store file not used before, in a folder of its own, so that the library
  // opens its store anew. The folder of the one before goes with every file the store made beside
  // it, so that a long run does not fill the scratch folder.
  const fs::path& Next() {
    if (count_ > 0) fs::remove_all(tree_.At(StoreFolder(count_)));
    tree_.Dir(StoreFolder(++count_));
    Use(tree_.At(StoreFolder(count_) + "/registry.db"));
    return store_;
  }

 private:
  static constexpr const char* kVariable = "K7QCOMMON_REGISTRY";
  static std::string StoreFolder(unsigned long count) { return "store" + std::to_string(count); }

  TempTree tree_;
  std::optional<std::string> previous_;
  fs::path store_;
  unsigned long count_ = 0;
};

// Moves this thread's connections to the store, the writing one and its reading one, to a
// throwaway store that goes at once: the process then holds nothing open on the store it used, and
// its next call there connects anew.
inline void LetGoOfTheStore() {
  const ScratchStore elsewhere;
  DWORD number = 0;
  K7QSetRegDWORD(K7Q_TEXT("Elsewhere"), 1, K7Q_TEXT("Away"), K7Q_TEXT("Away"), nullptr);
  K7QGetRegDWORD(K7Q_TEXT("Elsewhere"), number, K7Q_TEXT("Away"), K7Q_TEXT("Away"), nullptr);
}
