// SPDX-License-Identifier: MIT
#include "settings/posix/LmdbPeer.h"

#include <lmdb.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace k7q::bench {
namespace {

// Fills an LMDB database with one 4-byte value for each row counted in the SQLite store, and makes
// a call that reads one of them in a transaction of its own. KeyOf names the entries for both the
// filling and the reading, so the two agree. The environment is kept only after the whole filling
// has committed, which is what Ready reports.
std::string KeyOf(std::size_t index) { return "value" + std::to_string(index); }

std::size_t RowsOf(const std::filesystem::path& store) {
  sqlite3* db = nullptr;
  sqlite3_stmt* count = nullptr;
  // Stays 1 if the store cannot be opened or counted, so there is at least one entry to read.
  std::size_t rows = 1;
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM registry_keys) + (SELECT count(*) FROM registry_values)", -1,
                         &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW)
    rows = static_cast<std::size_t>(std::max<sqlite3_int64>(1, sqlite3_column_int64(count, 0)));
  sqlite3_finalize(count);
  sqlite3_close(db);
  return rows;
}

}  // namespace

LmdbPeer::LmdbPeer(const std::filesystem::path& folder, const std::filesystem::path& store) : entries_(RowsOf(store)) {
  MDB_env* env = nullptr;
  MDB_txn* txn = nullptr;
  MDB_dbi dbi = 0;
  bool made = mdb_env_create(&env) == MDB_SUCCESS && mdb_env_set_mapsize(env, std::size_t{64} << 20) == MDB_SUCCESS &&
              mdb_env_open(env, folder.c_str(), 0, 0644) == MDB_SUCCESS &&
              mdb_txn_begin(env, nullptr, 0, &txn) == MDB_SUCCESS && mdb_dbi_open(txn, nullptr, 0, &dbi) == MDB_SUCCESS;
  for (std::size_t i = 0; made && i < entries_; ++i) {
    std::string key = KeyOf(i);
    auto number = static_cast<std::uint32_t>(i);
    MDB_val k{key.size(), key.data()}, v{sizeof number, &number};
    made = mdb_put(txn, dbi, &k, &v, 0) == MDB_SUCCESS;
  }
  made = made && mdb_txn_commit(txn) == MDB_SUCCESS;
  if (!made) {
    std::fprintf(stderr, "LMDB peer: cannot make its database in %s\n", folder.c_str());
    if (env != nullptr) mdb_env_close(env);
    return;
  }
  env_ = env;
  dbi_ = dbi;
}

LmdbPeer::~LmdbPeer() {
  if (env_ != nullptr) mdb_env_close(env_);
}

std::function<void()> LmdbPeer::Read() const {
  // Takes the middle entry: value5 of 10, value0 of 1. The call copies the environment's pointer
  // without owning it, so the peer must outlive it.
  return [env = env_, dbi = dbi_, key = KeyOf(entries_ / 2)] {
    MDB_txn* txn = nullptr;
    if (mdb_txn_begin(env, nullptr, MDB_RDONLY, &txn) != MDB_SUCCESS) return;
    MDB_val k{key.size(), const_cast<char*>(key.data())}, v{};
    if (mdb_get(txn, dbi, &k, &v) != MDB_SUCCESS || v.mv_size != sizeof(std::uint32_t))
      std::fprintf(stderr, "LMDB peer: the value is missing\n");
    // A read transaction has nothing to commit; aborting it ends it after a failed get too.
    mdb_txn_abort(txn);
  };
}

}  // namespace k7q::bench
