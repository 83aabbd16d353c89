// SPDX-License-Identifier: MIT
#include "framework/ExtensionModule.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace k7q::framework {
namespace {

struct LinkChain {
  std::mutex lock;
  std::vector<LibraryLink*> links;
};

// Built in place on first use and never destroyed: at process exit the C++ clean-up may run
// before a module's unload hook deregisters. It holds no memory once its last link is gone,
// so a module that is unloaded leaves nothing behind.
LinkChain& Chain() {
  alignas(LinkChain) static unsigned char storage[sizeof(LinkChain)];
  static LinkChain* chain = new (storage) LinkChain;
  return *chain;
}

}  // namespace

bool RegisterExtensionModule(ExtensionModuleRecord& record, ModuleHandle module) {
  if (module == nullptr || record.registered) return false;
  record.module = module;
  record.registered = true;
  return true;
}

LibraryLink::LibraryLink(ExtensionModuleRecord& record, bool systemLibrary)
    : record_(record), systemLibrary_(systemLibrary) {
  LinkChain& chain = Chain();
  std::lock_guard hold(chain.lock);
  chain.links.push_back(this);
}

LibraryLink::~LibraryLink() {
  LinkChain& chain = Chain();
  std::lock_guard hold(chain.lock);
  std::erase(chain.links, this);
  // The chain is never destroyed: give its storage back when the last link leaves.
  if (chain.links.empty()) std::vector<LibraryLink*>().swap(chain.links);
}

LibraryLink* CreateLibraryLink(ExtensionModuleRecord& record, bool systemLibrary) {
  try {
    return new LibraryLink(record, systemLibrary);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void UnregisterExtensionModule(ExtensionModuleRecord& record, bool allModules) {
  std::vector<LibraryLink*> leaving;
  {
    LinkChain& chain = Chain();
    std::lock_guard hold(chain.lock);
    for (LibraryLink* link : chain.links)
      if (allModules || &link->record() == &record) leaving.push_back(link);
  }
  for (LibraryLink* link : leaving) delete link;
  record.registered = false;
}

int CountLibraryLinks(const ExtensionModuleRecord* record) {
  LinkChain& chain = Chain();
  std::lock_guard hold(chain.lock);
  return static_cast<int>(std::count_if(chain.links.begin(), chain.links.end(),
                                        [&](const LibraryLink* link) { return !record || &link->record() == record; }));
}

}  // namespace k7q::framework
