// SPDX-License-Identifier: MIT
// K7QSplitPath: the input and its four components.
#include <K7QCommon.h>

#include "differential/Probe.h"
#include "differential/Record.h"

namespace k7q::differential {
namespace {

void SplitPath(std::uint64_t index, InputGenerator& random) {
  const CString path(WideView(random.Path()));
  CString drive, directory, title, extension, folder, fileName;
  K7QSplitPath(path, drive, directory, title, extension);
  K7QSplitPath(path, folder, fileName);
  Record(index, "split")
      .Text(path.View())
      .Text(drive.View())
      .Text(directory.View())
      .Text(title.View())
      .Text(extension.View())
      .Text(folder.View())
      .Text(fileName.View())
      .Write();
}

const ProbeRegistration registered{{"split", SplitPath}};

}  // namespace
}  // namespace k7q::differential
