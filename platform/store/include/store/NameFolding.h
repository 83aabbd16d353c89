// SPDX-License-Identifier: MIT
// The form key and value names compare by: two names are the same name when their folded forms
// are equal. The spelling a name was created with is kept apart from it.
#pragma once

#include <K7QFramework/PlatformTypes.h>
#include <K7QFramework/Utf8.h>

#include <vector>

#include "store/StoreKeys.h"

namespace k7q::platform::registry {

// The registry's own comparison, unit by unit over the Basic Multilingual Plane: a unit and its
// simple lower-case form are one letter when the two map to each other both ways (A and a, but
// not the Kelvin sign and k, nor I with dot above and i).
WideString FoldName(WideView spelling);

// The legacy fold, of stores made before they compared by the registry's pairs: the same pairs,
// but only in the scripts it knew (Basic Latin, Latin-1, Latin Extended-A, Greek and the first
// Cyrillic block), and I with dot above taken for dotless i. Stores of that fold version keep it
// until a process that may write them folds their names anew.
WideString LegacyFoldName(WideView spelling);

// Whether stores of either fold version find the name alike.
bool FoldsAgree(WideView spelling);

// The name spelled so, with the forms it compares by.
Name NameOf(WideView spelling);
// The names of a key path (see ForEachKeyName).
std::vector<Name> NamesOfPath(WideView path);

}  // namespace k7q::platform::registry
