// SPDX-License-Identifier: MIT
// What the walk and its hand-offs read alike from a directory's listing.
#pragma once

#include <K7QFramework/Utf8.h>

#include <algorithm>
#include <cstddef>

#include "platform/DirectoryListing.h"

namespace k7q::paths {

// Entries walked between two looks for a thread that wants a piece, inside a big directory.
inline constexpr std::size_t kEntriesPerHandOffCheck = 1024;
// Entries of a level's listing whose buffers a walk keeps for the next directory at its depth;
// a bigger listing is held without slack.
inline constexpr std::size_t kEntriesKeptForReuse = 1024;

inline bool IsDots(WideView name) { return name == K7Q_TEXT(".") || name == K7Q_TEXT(".."); }

inline bool IsSubdirectory(const platform::DirectoryListing& listing, const platform::ListedEntry& entry) {
  return (entry.attributes & platform::kDirectoryAttribute) != 0 &&
         !IsDots(WideView(listing.names).substr(entry.offset, entry.length));
}

inline std::size_t CountSubdirectories(const platform::DirectoryListing& listing, std::size_t from, std::size_t to) {
  return static_cast<std::size_t>(std::count_if(listing.entries.begin() + static_cast<std::ptrdiff_t>(from),
                                                listing.entries.begin() + static_cast<std::ptrdiff_t>(to),
                                                [&](const platform::ListedEntry& entry) { return IsSubdirectory(listing, entry); }));
}

}  // namespace k7q::paths
