// SPDX-License-Identifier: MIT
// The library module loaded the way a host loads it, and unloaded again.
#pragma once

#include <string>

namespace k7q::test_support {

class SharedModule {
 public:
  using Function = void (*)();

  // Loads the module at `path` (UTF-8); Loaded() tells whether the platform did.
  explicit SharedModule(const std::string& path);
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;
  ~SharedModule();

  bool Loaded() const { return handle_ != nullptr; }
  // The platform's words for the last failure.
  const std::string& Error() const { return error_; }

  // The exported function with the decorated `name`, or null.
  template <class F>
  F Find(const char* name) const {
    return reinterpret_cast<F>(FindFunction(name));
  }

  // Unloads the module; answers whether the platform did.
  bool Unload();

  // Whether the module at `path` is still in the process.
  static bool IsMapped(const std::string& path);

 private:
  Function FindFunction(const char* name) const;

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace k7q::test_support
