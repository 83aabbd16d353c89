// SPDX-License-Identifier: MIT
// A store's age, its user_version, says how its names are folded: by FirstFoldName in stores of
// version 0, made before names compared by the registry's pairs; by FoldName from version 1 on.
#pragma once

struct sqlite3;

namespace k7q::platform::registry {

// The age of the stores made now.
inline constexpr int kStoreAge = 1;

// The folded form a name compares by in this store, for a statement that binds FoldName's form as
// ?2 and FirstFoldName's as ?6. Read in the statement's own snapshot, so that it holds while
// another process folds the store's names anew.
inline constexpr const char* kFoldedForStoreAge =
    "CASE (SELECT user_version FROM pragma_user_version) WHEN 0 THEN ?6 ELSE ?2 END";

// Whether the store is of version 0, folded by the first fold.
bool IsOfFirstAge(sqlite3* db);

// Folds the names of a store of version 0 anew, in one transaction, and makes it the current age.
// Where two of its names would become one (they differ only in letters the first fold did not
// know), or the store cannot be written now, it stays as it is, and every process keeps reading
// it by the first fold, so that no name is lost. A store of the current age is left alone.
// Answers whether it folded them anew.
bool RefoldNames(sqlite3* db);

}  // namespace k7q::platform::registry
