// SPDX-License-Identifier: MIT
// K7QDirRelation: a directory and a list around it. Letter case decides the relation only where
// file names keep case apart, so the record carries the answer for the input as given and for the
// input lower-cased, which is what a platform whose file names ignore case must answer.
#include <K7QCommon.h>

#include "differential/Probe.h"
#include "differential/Record.h"

namespace k7q::differential {
namespace {

void DirRelation(std::uint64_t index, InputGenerator& random) {
  const WideString directory = random.Path();
  std::vector<CString> list, lowerList;
  for (const WideString& entry : random.DirectoriesAround(directory)) {
    list.emplace_back(WideView(entry));
    lowerList.push_back(CString(WideView(entry)).MakeLower());
  }
  const CString given{WideView(directory)};
  CString lower(given);
  lower.MakeLower();

  Record record(index, "relation");
  record.Text(given.View());
  for (const CString& entry : list) record.Text(entry.View());
  record.CaseDependent(K7QDirRelation(list, given), K7QDirRelation(lowerList, lower)).Write();
}

const ProbeRegistration registered{{"relation", DirRelation}};

}  // namespace
}  // namespace k7q::differential
