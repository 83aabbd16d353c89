// SPDX-License-Identifier: MIT
#include "support/SharedModule.h"

#include <windows.h>

#include <K7QFramework/Utf8.h>

namespace k7q::test_support {
namespace {

// Holds one library loaded through the Win32 loader. Construction leaves either a handle or an
// error text, Unload releases the library early and reports the outcome, and the destructor
// releases a handle that is still held.
std::string LastError() { return "system error " + std::to_string(GetLastError()); }

HMODULE Module(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

SharedModule::SharedModule(const std::string& path) : handle_(LoadLibraryW(Utf8ToWide(path).c_str())) {
  if (handle_ == nullptr) error_ = LastError();
}

SharedModule::~SharedModule() {
  if (handle_ != nullptr) FreeLibrary(Module(handle_));
}

bool SharedModule::Unload() {
  const bool unloaded = FreeLibrary(Module(handle_)) != FALSE;
  // Cleared even when FreeLibrary fails, so that the destructor does not free the same handle
  // again.
  handle_ = nullptr;
  if (!unloaded) error_ = LastError();
  return unloaded;
}

bool SharedModule::IsMapped(const std::string& path) {
  // GetModuleHandleW takes no reference, so asking does not keep the module loaded.
  return GetModuleHandleW(Utf8ToWide(path).c_str()) != nullptr;
}

SharedModule::Function SharedModule::FindFunction(const char* name) const {
  return reinterpret_cast<Function>(GetProcAddress(Module(handle_), name));
}

}  // namespace k7q::test_support
