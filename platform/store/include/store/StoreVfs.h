// SPDX-License-Identifier: MIT
// The SQLite VFS the store's files are opened through: the system's own, but with the store's path
// taken as the kernel takes it, so that every link on it is followed or refused by the kernel's
// rules for this process, and never through a link at its end.
#pragma once

namespace k7q::platform::registry {

// The store's VFS, registered on first use (not as the default). Tests stack their own on it.
const char* StoreVfsName();

// The VFS connections are made through: the store's, or the one a test named, by name; null gives
// the store's back. Takes effect on the next connection.
void SetStoreVfs(const char* name);
const char* ConnectionVfs();

}  // namespace k7q::platform::registry
