// The module's entry routine, called by the platform's loader hook (platform/*/LoaderEntry.cpp).
#pragma once

#include "framework/ExtensionModule.h"

namespace k7q {

enum class ModuleEvent { ProcessAttach, ProcessDetach, ThreadAttach, ThreadDetach };

// The framework calls the entry routine makes; tests hand in their own to reach the failure paths.
struct ExtensionSupport {
  bool (*registerModule)(framework::ExtensionModuleRecord&, framework::ModuleHandle);
  framework::LibraryLink* (*createLink)(framework::ExtensionModuleRecord&, bool systemLibrary);
  void (*unregisterModule)(framework::ExtensionModuleRecord&, bool allModules);
};

const ExtensionSupport& FrameworkExtensionSupport();

// Answers 1 to go on loading, 0 to refuse the load.
int ModuleEntry(framework::ModuleHandle module, ModuleEvent event,
                const ExtensionSupport& support = FrameworkExtensionSupport());

// This module's record, as the framework knows it.
framework::ExtensionModuleRecord& ThisModuleRecord();

}  // namespace k7q
