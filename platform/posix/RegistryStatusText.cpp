// SPDX-License-Identifier: MIT
// The registry's return codes told in words on Linux. They are Windows error numbers, which the C
// library's messages do not know (or know as other errors: 5 is EIO there), and here they come
// from the settings store, which a user knows by its file.
#include <string>

#include "platform/Registry.h"
#include "store/StoreFile.h"

namespace k7q::platform {

bool RegistryStatusText(LONG status, CString& text) {
  const std::string store = "the settings store " + std::string(registry::StorePath());
  std::string words;
  switch (status) {
    case kRegistrySuccess:
      words = "done";
      break;
    case kRegistryFileNotFound:
      words = "not found in " + store;
      break;
    case kRegistryAccessDenied:
      words = "permission denied on " + store + " (by its file permissions, or it is a link, which is never followed)";
      break;
    case kRegistryInvalidHandle:
      words = "the key is not open (" + store + " was replaced or removed since it was opened)";
      break;
    case kRegistryInvalidParameter:
      words = "a name or argument the registry does not take";
      break;
    case kRegistryBadPathname:
      words = "a key path that begins with a backslash";
      break;
    case kRegistryMoreData:
      words = "more data than the buffer holds";
      break;
    case kRegistryNoMoreItems:
      words = "no more entries";
      break;
    case kRegistryNoAccess:
      words = "no data given for a value of that size";
      break;
    case kRegistryBadDatabase:
      words = "the file is not a settings store, or the store is damaged: " + std::string(registry::StorePath());
      break;
    case kRegistryIoFailed:
      words = store + " could not be read or written (other writers held it past the wait, or the disk failed)";
      break;
    default:
      return false;
  }
  text = CString(words.c_str());
  return true;
}

}  // namespace k7q::platform
