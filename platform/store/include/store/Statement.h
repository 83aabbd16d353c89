// SPDX-License-Identifier: MIT
// A thin layer over SQLite's prepared statements: a statement owned for as long as it is kept,
// and one run of it at a time, reset when the run's scope ends.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <cstddef>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace k7q::platform::registry {

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }

  // Compiles `sql` on `db`; `persistent` for a statement kept for the connection's life.
  // Answers SQLite's code.
  int Prepare(sqlite3* db, const char* sql, bool persistent = false);
  void Finalize();
  // Drops the statement without finalizing it: one of a connection inherited through fork()
  // belongs to the parent.
  void Abandon() { statement_ = nullptr; }

 private:
  friend class StatementRun;
  sqlite3_stmt* statement_ = nullptr;
};

// One run of a statement: its bindings, steps and columns. Resets the statement when the scope
// ends, so that no read transaction stays open between calls.
class StatementRun {
 public:
  explicit StatementRun(Statement& statement) : statement_(statement.statement_) {}
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;
  ~StatementRun();

  void BindInteger(int index, std::int64_t number);
  // An empty name is an empty blob, never NULL (which a null pointer would bind).
  void BindName(int index, WideView name);
  // Bound as they are, not copied: they must outlive the run.
  void BindBytes(int index, const unsigned char* data, std::size_t size);
  // SQLite's code: SQLITE_ROW, SQLITE_DONE or an error.
  int Step();

  std::int64_t Integer(int column) const;
  // A row's blob; an empty one comes as a null pointer.
  const unsigned char* Bytes(int column) const;
  std::size_t ByteCount(int column) const;
  // A row's name blob, copied: it may sit at any address in SQLite's pages.
  WideString Name(int column) const;
  const char* Text(int column) const;

 private:
  sqlite3_stmt* statement_;
};

// Runs SQL text that gives no rows; answers the registry's code for the result.
LONG Execute(sqlite3* db, const char* sql);

}  // namespace k7q::platform::registry
