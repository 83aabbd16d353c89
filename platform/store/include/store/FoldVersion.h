// SPDX-License-Identifier: MIT
// A store's fold version, its user_version, says how its names are folded: by LegacyFoldName in
// stores of version 0, made before names compared by the registry's pairs; by FoldName from
// version 1 on.
#pragma once

struct sqlite3;

namespace k7q::platform::registry {

class StatementRun;
struct Name;

// The fold version of the stores made before names compared by the registry's pairs.
inline constexpr int kLegacyFoldVersion = 0;
// The fold version of the stores made now.
inline constexpr int kCurrentFoldVersion = 1;

// The folded form a name compares by in this store, for a statement that binds FoldName's form as
// ?2 and LegacyFoldName's as ?6. Read in the statement's own snapshot, so that it holds while
// another process folds the store's names anew.
inline constexpr const char* kFoldedByStoreVersion =
    "CASE (SELECT user_version FROM pragma_user_version) WHEN 0 THEN ?6 ELSE ?2 END";
static_assert(kLegacyFoldVersion == 0, "kFoldedByStoreVersion spells the legacy version out");

// Binds the two forms of `name` that kFoldedByStoreVersion chooses between.
void BindFolded(StatementRun& run, const Name& name);

// Whether the store is of kLegacyFoldVersion, its names folded by LegacyFoldName.
bool HasLegacyFold(sqlite3* db);

// Folds the names of a store of kLegacyFoldVersion anew, in one transaction, and gives it
// kCurrentFoldVersion. Where two of its names would become one (they differ only in letters the
// legacy fold did not know), or the store cannot be written now, it stays as it is, and every
// process keeps reading it by the legacy fold, so that no name is lost. A store of the current
// version is left alone.
// Answers whether it folded them anew.
bool RefoldNames(sqlite3* db);

}  // namespace k7q::platform::registry
