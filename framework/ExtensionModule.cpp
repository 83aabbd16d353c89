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

// Constructed on first use, never destroyed: modules may deregister during static clean-up.
LinkChain& Chain() {
  static LinkChain* chain = new LinkChain;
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
