// SPDX-License-Identifier: MIT
#include "ModuleEntry.h"

namespace k7q {

// Registers the module's one shared record on process attach and unregisters it on detach, through
// a table of calls that defaults to the framework's own.
const ExtensionSupport& FrameworkExtensionSupport() {
  static const ExtensionSupport support{framework::RegisterExtensionModule, framework::CreateLibraryLink,
                                        framework::UnregisterExtensionModule};
  return support;
}

// Built on the first call and the same object ever after, so detach unregisters the very record
// that attach registered.
framework::ExtensionModuleRecord& ThisModuleRecord() {
  static framework::ExtensionModuleRecord record;
  return record;
}

int ModuleEntry(framework::ModuleHandle module, ModuleEvent event, const ExtensionSupport& support) {
  switch (event) {
    case ModuleEvent::ProcessAttach:
      // A refused registration ends the attach before any link is made for the record.
      if (!support.registerModule(ThisModuleRecord(), module)) return 0;
      // The chain owns the link; a link that could not be made costs the host nothing.
      support.createLink(ThisModuleRecord(), false);
      return 1;
    case ModuleEvent::ProcessDetach:
      support.unregisterModule(ThisModuleRecord(), false);
      return 1;
    case ModuleEvent::ThreadAttach:
    case ModuleEvent::ThreadDetach:
      return 1;
  }
  return 1;
}

}  // namespace k7q

int k7q::platform::OnLoaderEvent(void* module, LoaderEvent event) { return ModuleEntry(module, event); }
