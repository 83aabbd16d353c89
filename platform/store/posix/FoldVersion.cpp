// SPDX-License-Identifier: MIT
#include "store/FoldVersion.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "platform/Registry.h"
#include "store/NameFolding.h"
#include "store/Statement.h"
#include "store/StoreKeys.h"

namespace k7q::platform::registry {
namespace {

// k7q_fold(name): FoldName in SQL. A stored name may sit at any address in SQLite's pages.
void FoldInSql(sqlite3_context* context, int, sqlite3_value** arguments) {
  // The copy has a unit's alignment, which the blob may lack, and holds whole units only: 6 bytes
  // give 3 units, and an odd last byte would be dropped. SQLite returns a null pointer for a
  // zero-length blob, hence the check before the copy.
  WideString name(static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])) / sizeof(WCHAR), WCHAR{});
  if (!name.empty()) std::memcpy(name.data(), sqlite3_value_blob(arguments[0]), name.size() * sizeof(WCHAR));
  static constexpr WCHAR kEmpty[] = {0};
  const WideString folded = FoldName(name);
  // A null pointer would make the result NULL, which the NOT NULL column refuses; an empty name
  // has to give an empty blob. SQLite copies the bytes at once, as folded dies on return.
  sqlite3_result_blob(context, folded.empty() ? kEmpty : folded.data(), static_cast<int>(folded.size() * sizeof(WCHAR)),
                      SQLITE_TRANSIENT);
}

int FoldVersionOf(sqlite3* db) {
  Statement version;
  if (version.Prepare(db, "PRAGMA user_version") != SQLITE_OK) return -1;
  StatementRun run(version);
  return run.Step() == SQLITE_ROW ? static_cast<int>(run.Integer(0)) : -1;
}

}  // namespace

// Fills two of a statement's parameters, 2 and 6, with the two folds of one name; the caller binds
// 1 and 3 to 5 itself.
void BindFolded(StatementRun& run, const Name& name) {
  run.BindName(2, name.folded);
  run.BindName(6, name.LegacyFolded());
}

bool HasLegacyFold(sqlite3* db) { return FoldVersionOf(db) == kLegacyFoldVersion; }

bool RefoldNames(sqlite3* db) {
  if (!HasLegacyFold(db)) return false;
  // Folding again a store that another process folded first changes nothing.
  sqlite3_create_function_v2(db, "k7q_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                             FoldInSql, nullptr, nullptr, nullptr);
  // Rows already folded right are not rewritten. U+0386, which the legacy fold kept, now becomes
  // U+03AC. If U+03AC is also a name under the same parent, the two collide on UNIQUE(parent,
  // folded) and the update fails. The version changes in the same transaction as the names it
  // describes.
  const std::string refold =
      "UPDATE registry_keys SET folded = k7q_fold(name) WHERE folded <> k7q_fold(name);"
      "UPDATE registry_values SET folded = k7q_fold(name) WHERE folded <> k7q_fold(name);"
      "PRAGMA user_version=" + std::to_string(kCurrentFoldVersion);
  const bool refolded = Execute(db, "BEGIN IMMEDIATE") == kRegistrySuccess &&
                        Execute(db, refold.c_str()) == kRegistrySuccess &&
                        Execute(db, "COMMIT") == kRegistrySuccess;
  if (!refolded) Execute(db, "ROLLBACK");
  // Null callbacks remove the function; the name, argument count and encoding must match those it
  // was registered with.
  sqlite3_create_function_v2(db, "k7q_fold", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
  return refolded;
}

}  // namespace k7q::platform::registry
