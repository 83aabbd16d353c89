// SPDX-License-Identifier: MIT
// The loader's notifications to the module that this platform layer is linked into. The
// platform owns the hook (DllMain on Windows, the shared object's load and unload hooks on
// Linux); the module above defines what the notifications do.
#pragma once

namespace k7q::platform {

enum class LoaderEvent { ProcessAttach, ProcessDetach, ThreadAttach, ThreadDetach };

// Defined by the module: answers nonzero to go on loading, 0 to refuse the load (where the
// platform lets a load be refused).
int OnLoaderEvent(void* module, LoaderEvent event);

}  // namespace k7q::platform
