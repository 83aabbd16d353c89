// The DLL entry routine: the loader's notifications, handed to the module entry. When the
// attach is refused, the C runtime start-up calls back with the detach before the load fails.
#include <windows.h>

#include "K7QCommon/ModuleEntry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: return k7q::ModuleEntry(instance, k7q::ModuleEvent::ProcessAttach);
    case DLL_PROCESS_DETACH: return k7q::ModuleEntry(instance, k7q::ModuleEvent::ProcessDetach);
    case DLL_THREAD_ATTACH: return k7q::ModuleEntry(instance, k7q::ModuleEvent::ThreadAttach);
    case DLL_THREAD_DETACH: return k7q::ModuleEntry(instance, k7q::ModuleEvent::ThreadDetach);
    default: return TRUE;
  }
}
