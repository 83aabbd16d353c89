// The shared object's load and unload hooks stand for process attach and detach; Linux has no
// per-thread notifications for a library and no way to refuse a load from a hook.
#include <dlfcn.h>

#include "K7QCommon/ModuleEntry.h"

namespace {

k7q::framework::ModuleHandle ThisModule() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&ThisModule), &info);
  return info.dli_fbase;
}

__attribute__((constructor)) void OnLoad() { k7q::ModuleEntry(ThisModule(), k7q::ModuleEvent::ProcessAttach); }
__attribute__((destructor)) void OnUnload() { k7q::ModuleEntry(ThisModule(), k7q::ModuleEvent::ProcessDetach); }

}  // namespace
