// SPDX-License-Identifier: MIT
// k7q find EXTENSION DIRECTORY...: every file with the extension below the directories, each
// printed as soon as its place in the order is settled.
#include <chrono>
#include <cstdio>
#include <string>

#include "paths/FileCollector.h"
#include "platform/StandardStream.h"
#include "Command.h"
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

// Prints the paths as the search hands them over, and, where standard error is a terminal,
// keeps one line of progress there, cleared at the end.
class FoundPrinter final : public paths::FileSink {
 public:
  explicit FoundPrinter(char end)
      : end_(end), progress_(platform::IsTerminal(platform::StandardStream::kError)), started_(Clock::now()) {}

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
    ShowProgress(false);
    StandardError().Line("k7q find: cannot read directory '" + ToText(directory) + "': " + ErrorText(error));
    allRead_ = false;
  }

  void Finish() {
    ShowProgress(false);
    StandardOutput().Flush();
  }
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
    ShowProgress(false);
    StandardOutput().Flush();
    ShowProgress(true);
  }

  void ShowProgress(bool shown) {
    if (!progress_) return;
    std::string line = "\r";
    if (shown) {
      char text[128];
      std::snprintf(text, sizeof text, "%zu directories searched, %zu files found, %.1f s", directories_, files_,
                    Milliseconds() / 1000);
      line += text;
    }
    // Spaces over what the last line left, then back to the line's start.
    const std::size_t length = line.size() - 1;
    if (length < lineLength_) line.append(lineLength_ - length, ' ').push_back('\r');
    lineLength_ = length;
    StandardError().Write(line);
  }

  const char end_;
  const bool progress_;
  const Clock::time_point started_;
  Clock::time_point shown_ = started_;
  std::size_t files_ = 0;
  std::size_t directories_ = 0;
  std::size_t events_ = 0;
  std::size_t lineLength_ = 0;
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
  char summary[64];
  std::snprintf(summary, sizeof summary, "%zu files in %.1f ms", printer.files(), printer.Milliseconds());
  StandardError().Line(summary);
  return allRead && printer.allRead() ? kSuccess : kFailure;
}

}  // namespace k7q::tool
