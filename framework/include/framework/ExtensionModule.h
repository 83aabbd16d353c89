// SPDX-License-Identifier: MIT
// Extension-module support: a module that joins the host's framework registers itself here
// when it is loaded and leaves when it is unloaded. The framework keeps one process-wide chain
// of the library links of all registered modules.
#pragma once

namespace k7q::framework {

using ModuleHandle = void*;

// Describes one extension module; static in the module, alive while it is loaded.
struct ExtensionModuleRecord {
  ModuleHandle module = nullptr;
  bool registered = false;
};

// Registers `record` for `module`; fails for a missing module handle or a record that is
// already registered.
bool RegisterExtensionModule(ExtensionModuleRecord& record, ModuleHandle module);

// A module's entry in the framework's chain of extension libraries. The framework owns it and
// deletes it when the module deregisters.
class LibraryLink {
 public:
  LibraryLink(ExtensionModuleRecord& record, bool systemLibrary);
  LibraryLink(const LibraryLink&) = delete;
  LibraryLink& operator=(const LibraryLink&) = delete;
  ~LibraryLink();

  const ExtensionModuleRecord& record() const { return record_; }
  bool systemLibrary() const { return systemLibrary_; }

 private:
  ExtensionModuleRecord& record_;
  bool systemLibrary_;
};

// Creates a link for `record` and puts it on the chain; null when memory runs out.
LibraryLink* CreateLibraryLink(ExtensionModuleRecord& record, bool systemLibrary);

// Deregisters `record`, deleting its links; with `allModules`, every module's.
void UnregisterExtensionModule(ExtensionModuleRecord& record, bool allModules);

// How many links are on the chain for `record` (all records when null).
int CountLibraryLinks(const ExtensionModuleRecord* record);

}  // namespace k7q::framework
