// SPDX-License-Identifier: MIT
// k7q find EXTENSION DIRECTORY...: every file with the extension below the directories, each
// printed as soon as its place in the order is settled.
#include <chrono>
#include <cstdio>
#include <string>

#include "paths/FileCollector.h"
#include "platform/StandardStream.h"
#include "Command.h"
#include "ProgressLine.h"
#include "Text.h"

namespace k7q::tool {
namespace {

using Clock = std::chrono::steady_clock;

// The directories named are checked here, the ones below them by the search. Every readable
// directory has an entry that matches "*" (its "." at least).
bool CanReadDirectory(const std::string& directory) {
  const bool endsInSeparator = !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  const std::string everything = directory.empty() || endsInSeparator ? directory + "*" : directory + "\\*";
  if (K7QCanOpenFile(ToCString(everything)) != 0) return true;
  const DWORD error = platform::LastErrorCode();
  StandardError().Line("k7q find: cannot read directory '" + directory + "': " + ErrorText(error));
  return false;
}

// Prints the paths as the search hands them over, and keeps a line of progress up to date
// where standard error is a terminal.
class FoundPrinter final : public paths::FileSink {
 public:
  explicit FoundPrinter(char end) : end_(end), started_(Clock::now()) {}

  void Found(CString&& path) override {
    ++files_;
    entry_ = ToText(path);
    entry_.push_back(end_);
    StandardOutput().Write(entry_);
    Tick();
  }
  void Entered(const platform::DirectoryIdentity&) override {
    ++directories_;
    Tick();
  }
  // Below the directories named, which are checked before the search.
  void Unreadable(const CString& directory, DWORD error) override {
    StandardError().Line("k7q find: cannot read directory '" + ToText(directory) + "': " + ErrorText(error));
    allRead_ = false;
  }

  void Finish() {
    progress_.Clear();
    StandardOutput().Flush();
  }
  bool ShowsProgress() const { return progress_.drawn(); }
  std::size_t files() const { return files_; }
  bool allRead() const { return allRead_; }
  double Milliseconds() const { return std::chrono::duration<double, std::milli>(Clock::now() - started_).count(); }

 private:
  static constexpr auto kInterval = std::chrono::milliseconds(100);

  // Now and then: what is printed goes out, and the progress line is brought up to date.
  void Tick() {
    if (++events_ % 64 != 0) return;
    const Clock::time_point now = Clock::now();
    if (now - shown_ < kInterval) return;
    shown_ = now;
    StandardOutput().Flush();
    if (!progress_.drawn()) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", Milliseconds() / 1000);
    progress_.Show(Counted(directories_, "directory", "directories") + " searched, " +
                   Counted(files_, "file", "files") + " found, " + seconds);
  }

  const char end_;
  const Clock::time_point started_;
  ProgressLine progress_;
  Clock::time_point shown_ = started_;
  std::size_t files_ = 0;
  std::size_t directories_ = 0;
  std::size_t events_ = 0;
  std::string entry_;
  bool allRead_ = true;
};

}  // namespace

int Find(const Invocation& call) {
  const Arguments& operands = call.operands;
  if (operands.size() < 2) {
    return UsageError(call, "expects an extension and at least one directory, " + Got(operands.size()));
  }
  // An extension is compared with its period, so one without it would quietly find nothing.
  if (!operands[0].empty() && operands[0][0] != '.') {
    return UsageError(call, "EXTENSION '" + operands[0] + "' lacks its period, as in '." + operands[0] + "'");
  }
  bool allRead = true;
  for (auto it = operands.begin() + 1; it != operands.end(); ++it) allRead = CanReadDirectory(*it) && allRead;

  // The search of K7QFindAllFile's two forms, its paths taken as they come. Paths may hold
  // newlines on Linux; NUL is the one character none holds.
  const CString extension = ToCString(operands[0]);
  std::vector<CString> directories;
  for (auto it = operands.begin() + 1; it != operands.end(); ++it) directories.push_back(ToCString(*it));
  FoundPrinter printer(call.Has(kNullOption) ? '\0' : '\n');
  paths::CollectFiles(
      directories.size() == 1 ? std::vector<CString>{paths::SearchPattern(directories[0])} : paths::ListSearchPatterns(directories),
      extension, printer);
  printer.Finish();
  // The count is for the person who watched the progress; a script reads the paths alone.
  if (printer.ShowsProgress()) {
    char time[32];
    std::snprintf(time, sizeof time, " in %.1f ms", printer.Milliseconds());
    StandardError().Line(Counted(printer.files(), "file", "files") + time);
  }
  return allRead && printer.allRead() ? kSuccess : kFailure;
}

}  // namespace k7q::tool
