// SPDX-License-Identifier: MIT
// k7q split PATH: the three ways K7QSplitPath groups a path's parts.
#include "Command.h"
#include "Json.h"
#include "Text.h"

namespace k7q::tool {

// Splits one path three times, into two, three and four parts, and prints all the results. The
// plain form is three blocks of labelled lines; the JSON form is one object holding the path and a
// nested object for each grouping, its key naming the parts inside.
int Split(const Invocation& call) {
  if (call.operands.size() != 1) return UsageError(call, "expects one path, " + Got(call.operands.size()));
  const CString path = ToCString(call.operands[0]);
  struct {
    CString folder, fileName;
  } two;
  struct {
    CString folder, title, extension;
  } three;
  struct {
    CString drive, directory, title, extension;
  } four;
  // The number of output arguments selects the overload. Each call fills its own struct, because
  // names such as folder and title occur in more than one grouping and the results must not
  // overwrite each other.
  K7QSplitPath(path, two.folder, two.fileName);
  K7QSplitPath(path, three.folder, three.title, three.extension);
  K7QSplitPath(path, four.drive, four.directory, four.title, four.extension);

  if (call.Has(kJsonOption)) {
    StandardOutput().Line(
        JsonObject()
            .Text("path", path)
            .Object("folder_file_name", JsonObject().Text("folder", two.folder).Text("file_name", two.fileName))
            .Object("folder_title_extension", JsonObject()
                                                  .Text("folder", three.folder)
                                                  .Text("title", three.title)
                                                  .Text("extension", three.extension))
            .Object("drive_directory_title_extension", JsonObject()
                                                           .Text("drive", four.drive)
                                                           .Text("directory", four.directory)
                                                           .Text("title", four.title)
                                                           .Text("extension", four.extension))
            .Finished());
    return kSuccess;
  }
  PrintField("folder:", two.folder);
  PrintField("file name:", two.fileName);
  // Labels repeat between the groupings, so the empty line is what tells them apart.
  StandardOutput().Line("");
  PrintField("folder:", three.folder);
  PrintField("title:", three.title);
  // This label is ten characters long, the width PrintField pads to; a longer one would push its
  // value out of line.
  PrintField("extension:", three.extension);
  StandardOutput().Line("");
  PrintField("drive:", four.drive);
  PrintField("directory:", four.directory);
  PrintField("title:", four.title);
  PrintField("extension:", four.extension);
  return kSuccess;
}

}  // namespace k7q::tool
