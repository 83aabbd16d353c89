// SPDX-License-Identifier: MIT
// Which file stands at a path, asked of the kernel without asking for the file's times. Writers
// look at the store's files before and after every commit; a look that reads a file's times makes
// the kernel stamp that file's next change to the nanosecond (rather than to its clock tick), and
// every commit after such a look changed the log's inode, which the commit's sync then wrote too:
// one more round trip to the disk a commit.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

namespace k7q::platform::registry {

// A file told apart from every other file on the machine: its device and inode.
using FileIdentity = std::pair<dev_t, ino_t>;

// The file at `path`, a link at its end not followed (so the link itself); {0, 0} where there is
// none, with errno set. `regular`, where given, tells whether it is a plain file.
FileIdentity IdentityAt(const std::string& path, bool* regular = nullptr);

}  // namespace k7q::platform::registry
