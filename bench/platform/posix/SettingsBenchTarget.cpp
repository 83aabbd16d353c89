// SPDX-License-Identifier: MIT
// On Linux: a store file of the benchmark's own, and the raw SQLite floor on that same file with
// the store's own settings (WAL journal, full sync): one prepared point query, and one
// single-row write transaction; and the anchor of a cached read, an LMDB get.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "settings/SettingsBench.h"
#include "settings/posix/LmdbPeer.h"
#include "support/ScratchStore.h"

namespace k7q::bench {
namespace {

// The benchmark's store, removed when the program ends.
ScratchStore& Store() {
  static ScratchStore store;
  return store;
}

sqlite3_int64 SingleInteger(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  const sqlite3_int64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  return value;
}

}  // namespace

void UseBenchmarkStore() { std::printf("store: %s\n", Store().store().c_str()); }

std::vector<Measurement> MeasureFloor(double seconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Store().store().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return {};
  sqlite3_busy_timeout(db, 20000);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, data FROM registry_values WHERE key = ?1 AND folded = ?2", -1, &read, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO registry_values(key, folded, name, type, data) VALUES(?1, ?2, ?2, 4, ?3)"
                     " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data",
                     -1, &write, nullptr);
  // The key of the library's own values: the only key that has any.
  const sqlite3_int64 valueKey = SingleInteger(db, "SELECT key FROM registry_values LIMIT 1");
  static const char16_t kName[] = u"number";
  unsigned counter = 0;
  std::vector<Measurement> rows = {
      {"raw SQLite point query",
       CallsPerSecond(
           [&] {
             sqlite3_bind_int64(read, 1, valueKey);
             sqlite3_bind_blob(read, 2, kName, 12, SQLITE_STATIC);
             sqlite3_step(read);
             sqlite3_reset(read);
           },
           seconds)},
      {"raw SQLite single-row write",
       CallsPerSecond(
           [&] {
             ++counter;
             sqlite3_bind_int64(write, 1, valueKey);
             sqlite3_bind_blob(write, 2, kName, 12, SQLITE_STATIC);
             sqlite3_bind_blob(write, 3, &counter, 4, SQLITE_STATIC);
             if (sqlite3_step(write) != SQLITE_DONE) std::fprintf(stderr, "raw write failed\n");
             sqlite3_reset(write);
           },
           seconds)},
  };
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  sqlite3_close(db);
  return rows;
}

std::function<void()> AnchorRead(std::string* name) {
  const std::filesystem::path lmdbFolder = Store().folder() / "lmdb";
  std::filesystem::create_directory(lmdbFolder);
  const auto lmdb = std::make_shared<const LmdbPeer>(lmdbFolder, Store().store());
  if (!lmdb->Ready()) return {};
  *name = "LMDB read transaction + get (" + std::to_string(lmdb->Entries()) + " entries)";
  return [lmdb, read = lmdb->Read()] { read(); };
}

}  // namespace k7q::bench
