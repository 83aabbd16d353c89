// SPDX-License-Identifier: MIT
// The store's tables, and telling a store of ours from an empty database and from anything else.
#pragma once

#include <K7QFramework/PlatformTypes.h>

#include <chrono>
#include <string>

struct sqlite3;

namespace k7q::platform::registry {

enum class StoreContent { kOurs, kEmpty, kForeign };

// What the database holds. A damaged database is foreign, however empty it looks: only a sound
// one may be made into a store.
LONG ExamineStore(sqlite3* db, StoreContent* content);

// The same look at the database file at `path` alone, with nothing beside it: no file is made or
// changed, not even a journal. Only for a file with no write-ahead log, which then holds all of
// the database.
LONG ExamineStoreFile(const std::string& path, StoreContent* content);

// Whether the database keeps a write-ahead log. Every store is made so; one made before stores
// kept a log, or by hand, may keep a rollback journal instead, and is used as it is.
bool JournalIsWal(sqlite3* db);

// A new store's file as it lies on disk, in WAL mode; empty where it cannot be made.
std::string NewStoreImage();

// Makes the tables in an empty database file that is already there (made by something else).
// Another process may be doing the same: the write lock decides, and whoever comes second finds
// the store made. Waits for other connections at most `busyWait`.
LONG MakeStore(sqlite3* db, std::chrono::milliseconds busyWait);

}  // namespace k7q::platform::registry
