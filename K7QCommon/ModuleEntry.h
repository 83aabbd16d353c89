// SPDX-License-Identifier: MIT
// The module's entry routine, which the platform's loader hook calls through OnLoaderEvent.
#pragma once

#include "framework/ExtensionModule.h"
#include "platform/LoaderEntry.h"

namespace k7q {

using ModuleEvent = platform::LoaderEvent;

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
