// SPDX-License-Identifier: MIT
// The shared object's load and unload hooks stand for process attach and detach; Linux has no
// per-thread notifications for a library and no way to refuse a load from a hook.
#include <dlfcn.h>

#include "platform/LoaderEntry.h"

namespace {

void* ThisModule() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&ThisModule), &info);
  return info.dli_fbase;
}

using k7q::platform::LoaderEvent;
using k7q::platform::OnLoaderEvent;

__attribute__((constructor)) void OnLoad() { OnLoaderEvent(ThisModule(), LoaderEvent::ProcessAttach); }
__attribute__((destructor)) void OnUnload() { OnLoaderEvent(ThisModule(), LoaderEvent::ProcessDetach); }

}  // namespace
