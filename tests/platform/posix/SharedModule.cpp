// SPDX-License-Identifier: MIT
#include "support/SharedModule.h"

#include <dlfcn.h>

namespace k7q::test_support {
namespace {

// Holds a shared object opened through the dynamic loader until Unload or the destructor closes
// it, keeping the loader's message when opening or closing fails.
std::string LastError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

SharedModule::SharedModule(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) error_ = LastError();
}

SharedModule::~SharedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool SharedModule::Unload() {
  const bool unloaded = dlclose(handle_) == 0;
  // Cleared even after a failure, so the destructor does not close the handle again.
  handle_ = nullptr;
  if (!unloaded) error_ = LastError();
  return unloaded;
}

bool SharedModule::IsMapped(const std::string& path) {
  // RTLD_NOLOAD only finds an object already loaded, but still adds a reference, which the dlclose
  // gives back.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

SharedModule::Function SharedModule::FindFunction(const char* name) const {
  return reinterpret_cast<Function>(dlsym(handle_, name));
}

}  // namespace k7q::test_support
