// SPDX-License-Identifier: MIT
// An SQLite VFS that hands every call to another one: the store's VFS and the tests' faulty one
// stand on it and replace only the calls they change.
#pragma once

#include <sqlite3.h>

namespace k7q::platform::registry {

// A VFS named `name` that passes every call to `base`, which it keeps as its pAppData; its files
// take `extraFileBytes` more room than the base's, for a layer's own state in front of them.
sqlite3_vfs ForwardingVfs(sqlite3_vfs* base, const char* name, int extraFileBytes = 0);

// The VFS that a forwarding VFS passes its calls to.
inline sqlite3_vfs* BaseOf(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

}  // namespace k7q::platform::registry
