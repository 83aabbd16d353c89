// SPDX-License-Identifier: MIT
#include "store/Statement.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "store/SqliteStatus.h"

namespace k7q::platform::registry {
namespace {

// A reader that may not write the -shm cannot rebuild a wal-index that a writer, killed between
// its two copies of the header, left half-written (the next writer's transaction rebuilds it), nor
// use one that a writer is setting up at that moment; both pass once a writer has gone on. Runs
// `call` until neither is the answer, or a second has gone by.
template <typename Call>
int AfterWritersSetUp(Call&& call) {
  constexpr int kWaitMs = 1000;
  int code = call();
  for (int waited = 0; (code == SQLITE_READONLY_RECOVERY || code == SQLITE_READONLY_CANTINIT) && waited < kWaitMs;
       ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    code = call();
  }
  return code;
}

}  // namespace

int Statement::Prepare(sqlite3* db, const char* sql, bool persistent) {
  Finalize();
  // Preparing reads the schema, a read like any other.
  return AfterWritersSetUp(
      [&] { return sqlite3_prepare_v3(db, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &statement_, nullptr); });
}

void Statement::Finalize() {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
}

StatementRun::~StatementRun() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

void StatementRun::BindInteger(int index, std::int64_t number) { sqlite3_bind_int64(statement_, index, number); }

void StatementRun::BindName(int index, WideView name) {
  static constexpr WCHAR kEmpty[] = {0};
  sqlite3_bind_blob(statement_, index, name.empty() ? kEmpty : name.data(), static_cast<int>(name.size() * sizeof(WCHAR)),
                    SQLITE_STATIC);
}

void StatementRun::BindBytes(int index, const unsigned char* data, std::size_t size) {
  if (size == 0)
    sqlite3_bind_zeroblob(statement_, index, 0);
  else
    sqlite3_bind_blob64(statement_, index, data, size, SQLITE_STATIC);
}

int StatementRun::Step() {
  return AfterWritersSetUp([&] { return sqlite3_step(statement_); });  // a failed run resets itself
}

std::int64_t StatementRun::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

const unsigned char* StatementRun::Bytes(int column) const {
  return static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
}

std::size_t StatementRun::ByteCount(int column) const {
  return static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
}

WideString StatementRun::Name(int column) const {
  WideString name(ByteCount(column) / sizeof(WCHAR), WCHAR{});
  if (!name.empty()) std::memcpy(name.data(), Bytes(column), name.size() * sizeof(WCHAR));
  return name;
}

const char* StatementRun::Text(int column) const {
  return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
}

LONG Execute(sqlite3* db, const char* sql) { return RegistryStatusOf(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

}  // namespace k7q::platform::registry
