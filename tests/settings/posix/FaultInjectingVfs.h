// SPDX-License-Identifier: MIT
// A test-only SQLite VFS over the store's own. It passes every call through, counts the file
// operations of each kind, and fails the Nth of one kind (or, persistently, every one from the Nth
// on) with the error a real disk gives, or runs a test's action just before it.
#pragma once

#include <array>
#include <cstddef>

namespace k7q::test {

enum class FileOperation { kOpen, kRead, kWrite, kSync, kLock, kCount };

class FaultInjectingVfs {
 public:
  static constexpr const char* kName = "k7q-fault-injecting";

  // Registers the VFS (once; not as the default) and answers its name.
  static const char* Register();

  // Starts the counts from zero, with no fault armed.
  static void Reset();
  static unsigned Count(FileOperation operation);
  // From the next operation on: the `nth` of `operation` fails with `error`, and with `persistent`
  // every later one of that kind too, until Reset().
  static void Arm(FileOperation operation, unsigned nth, int error, bool persistent);
  // From the next operation on: `action` runs just before the `nth` of `operation`, which then
  // goes on as it would (so that a test can stop the process there), until Reset().
  static void RunBefore(FileOperation operation, unsigned nth, void (*action)());
  // How many operations have failed since the last Reset().
  static unsigned Failed();
};

}  // namespace k7q::test
