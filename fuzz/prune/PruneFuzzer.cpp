// SPDX-License-Identifier: MIT
// PruneNestedDirectories on any list of normalised directories (one a line): afterwards no entry
// begins with another, every entry dropped lies inside or equals one kept, and those kept are
// the last of their kind, in their first order.
#include <algorithm>

#include "paths/DirectoryForm.h"
#include "paths/PruneNestedDirectories.h"
#include "support/FuzzCheck.h"

using k7q::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<CString> list = k7q::fuzz::Lines(k7q::fuzz::WideText(data, size));
  const bool lowerCase = size > 0 && data[0] % 2 == 1;
  for (CString& entry : list) k7q::paths::NormalizeDirectory(entry, lowerCase);
  const std::vector<CString> original = list;
  k7q::paths::PruneNestedDirectories(list);

  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t j = 0; j < list.size(); ++j)
      Require(i == j || !k7q::paths::BeginsWith(list[i], list[j]), "no kept entry begins with another");
  for (const CString& entry : original)
    Require(std::any_of(list.begin(), list.end(), [&](const CString& kept) { return k7q::paths::BeginsWith(entry, kept); }),
            "every entry dropped lies inside one kept");
  std::size_t previous = 0;
  for (const CString& kept : list) {
    const auto last = std::find(original.rbegin(), original.rend(), kept);
    Require(last != original.rend(), "only entries of the list are kept");
    const auto at = static_cast<std::size_t>(original.rend() - last);
    Require(at > previous, "of equal entries the last is kept, and the order stays");
    previous = at;
  }
  return 0;
}
