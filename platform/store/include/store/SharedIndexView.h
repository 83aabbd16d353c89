// SPDX-License-Identifier: MIT
// The first page of a store's wal-index file (-shm), mapped read-only by the process itself. A
// process that may only read the store gets no shared wal-index from SQLite while no writer has
// the store open, yet every commit still rewrites the header there (a writer's first step is to
// take that file up again), so this view lets such a process tell that nothing was committed
// without a transaction. It keeps its descriptor: closing one would drop the process's locks on
// the file, SQLite's included, so it lives only as long as the process's connections to the store.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>

namespace k7q::platform::registry {

class SharedIndexView {
 public:
  // Maps the first page of `path`, a regular file that is not empty; maps nothing otherwise.
  explicit SharedIndexView(const std::string& path);
  SharedIndexView(const SharedIndexView&) = delete;
  SharedIndexView& operator=(const SharedIndexView&) = delete;
  ~SharedIndexView();

  // The page, or null where nothing is mapped.
  const volatile unsigned char* Page() const { return page_; }
  // The file mapped, told apart from every other file on the machine.
  std::pair<dev_t, ino_t> Identity() const { return identity_; }

 private:
  int file_ = -1;
  std::pair<dev_t, ino_t> identity_{};
  const volatile unsigned char* page_ = nullptr;
};

}  // namespace k7q::platform::registry
