// SPDX-License-Identifier: MIT
// Path splitting on any text: the components always rebuild the path and each one keeps its rule.
#include <K7QCommon.h>

#include <algorithm>

#include "paths/PathComponents.h"
#include "support/FuzzCheck.h"

using k7q::fuzz::IsSeparator;
using k7q::fuzz::Require;

namespace {

void CheckComponents(k7q::WideView path, const CString& drive, const CString& directory, const CString& title,
                     const CString& extension) {
  const k7q::WideView d = drive.View(), dir = directory.View(), name = title.View(), ext = extension.View();
  // Joining the parts in order shows that nothing is lost, repeated or converted; the checks below
  // then fix where each cut falls.
  Require(k7q::WideString(d) + k7q::WideString(dir) + k7q::WideString(name) + k7q::WideString(ext) == path,
          "the components rebuild the path up to its first terminator");
  // The size test comes first, so a path of one unit never reads path[1].
  Require(d.size() == ((path.size() >= 2 && path[1] == ':') ? 2u : 0u), "the drive is the colon prefix");
  Require(dir.empty() || IsSeparator(dir.back()), "the directory ends in its separator");
  // Together with the directory check this places the cut at the last separator.
  Require(std::none_of(name.begin(), name.end(), IsSeparator) && std::none_of(ext.begin(), ext.end(), IsSeparator),
          "title and extension hold no separator");
  // For archive.tar.gz the extension is .gz, and the title may keep its earlier period.
  Require(ext.empty() || (ext[0] == '.' && ext.find(WCHAR('.'), 1) == k7q::WideView::npos),
          "the extension runs from the last period");
  Require(!ext.empty() || name.find(WCHAR('.')) == k7q::WideView::npos, "no extension only when no period");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString path = k7q::fuzz::WideText(data, size);
  // Ends at the first NUL, while the calls below receive the whole CString and must stop there
  // themselves.
  const k7q::WideView wholePath(path.GetString());

  CString drive, directory, title, extension;
  K7QSplitPath(path, drive, directory, title, extension);
  CheckComponents(wholePath, drive, directory, title, extension);

  CString folder, fileName;
  K7QSplitPath(path, folder, fileName);
  // The four-part answer, already checked against the path, serves as the reference for the
  // shorter forms.
  Require(folder == drive + directory && fileName == title + extension, "the two-part form joins the components");

  CString folder3, title3, extension3;
  K7QSplitPath(path, folder3, title3, extension3);
  Require(folder3 == folder && title3 == title && extension3 == extension, "the three-part form agrees");

  // An output that is the path itself still gets the whole answer.
  CString aliased = path;
  CString aliasedName;
  // Here the first output overwrites the input, so the file name must not be lost when the folder
  // is assigned: c:\data\clip.avi still has to give clip.avi.
  K7QSplitPath(aliased, aliased, aliasedName);
  Require(aliased == folder && aliasedName == fileName, "splitting into the path itself");

  const k7q::paths::PathComponents views = k7q::paths::SplitPathComponents(path.GetString());
  Require(views.directory == directory.View() && views.extension == extension.View(),
          "the exported forms hand on the splitting rule's views");
  return 0;
}
