// SPDX-License-Identifier: MIT
// Directory normalisation and K7QDirRelation on any text. The first line is the directory, the
// others the list. Checked: the normal form's rules (normalising it again changes nothing, a
// name added to it or taken away again by '..' behaves as the rule says), and that the relation
// of a list is the relation of its first entry that has one, each single relation agreeing with
// its mirror image.
#include <K7QCommon.h>

#include <algorithm>

#include "paths/DirectoryForm.h"
#include "support/FuzzCheck.h"

using k7q::fuzz::Require;

namespace {

void CheckNormalForm(const CString& original) {
  for (const bool lowerCase : {false, true}) {
    CString normal(original);
    k7q::paths::NormalizeDirectory(normal, lowerCase);
    const k7q::WideView form = normal.View();
    Require(std::find(form.begin(), form.end(), WCHAR('/')) == form.end(), "no forward slash is left");
    const bool bareDrive = form.size() == 2 && form[0] != '\\' && form[1] == ':';
    Require(form.empty() == original.IsEmpty(), "only the empty string is empty");
    Require(form.empty() || bareDrive || form.back() == '\\', "a directory ends in a backslash");
    CString again(normal);
    k7q::paths::NormalizeDirectory(again, lowerCase);
    Require(again == normal, "normalising twice gives what normalising once gave");
    if (lowerCase) {
      CString lowered(original);
      k7q::paths::NormalizeDirectory(lowered, false);
      Require(lowered.MakeLower() == normal, "lower-casing is the only step that lower-casing adds");
    }
    if (form.empty() || bareDrive) continue;
    CString below = normal + K7Q_TEXT("k7q");
    k7q::paths::NormalizeDirectory(below, lowerCase);
    Require(below == normal + K7Q_TEXT("k7q\\"), "a name added to a normal form only adds itself");
    if (form.starts_with(K7Q_TEXT("\\\\"))) continue;  // there the name would be the share
    CString there = normal + K7Q_TEXT("k7q\\..");
    k7q::paths::NormalizeDirectory(there, lowerCase);
    Require(there == normal, "a name and '..' after it cancel out");
  }
}

LONG Relation(const CString& listed, const CString& directory) {
  return K7QDirRelation(std::vector<CString>{listed}, directory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<CString> lines = k7q::fuzz::Lines(k7q::fuzz::WideText(data, size));
  const CString directory = lines.front();
  const std::vector<CString> list(lines.begin() + 1, lines.end());
  for (const CString& line : lines) CheckNormalForm(line);

  const std::vector<CString> before = list;
  const LONG relation = K7QDirRelation(list, directory);
  Require(list == before, "the caller's list is left as it was");
  Require(Relation(directory, directory) == 1, "a directory contains itself");

  LONG firstDeciding = 0;
  for (const CString& entry : list) {
    const LONG single = Relation(entry, directory), mirrored = Relation(directory, entry);
    Require(single >= -1 && single <= 1, "a relation code");
    Require(single != -1 || mirrored == 1, "inside one way is containing the other way");
    Require(single != 0 || mirrored == 0, "unrelated both ways");
    Require(single != 1 || mirrored != 0, "containing one way is related the other way");
    if (firstDeciding == 0) firstDeciding = single;
  }
  Require(relation == firstDeciding, "the first entry with a relation decides");
  return 0;
}
