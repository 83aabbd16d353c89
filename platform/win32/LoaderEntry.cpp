// SPDX-License-Identifier: MIT
// The DLL entry routine: the loader's notifications, handed to the module. When the attach is
// refused, the C runtime start-up calls back with the detach before the load fails.
#include <windows.h>

#include "platform/LoaderEntry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  using k7q::platform::LoaderEvent;
  using k7q::platform::OnLoaderEvent;
  switch (reason) {
    case DLL_PROCESS_ATTACH: return OnLoaderEvent(instance, LoaderEvent::ProcessAttach);
    case DLL_PROCESS_DETACH: return OnLoaderEvent(instance, LoaderEvent::ProcessDetach);
    case DLL_THREAD_ATTACH: return OnLoaderEvent(instance, LoaderEvent::ThreadAttach);
    case DLL_THREAD_DETACH: return OnLoaderEvent(instance, LoaderEvent::ThreadDetach);
    default: return TRUE;
  }
}
