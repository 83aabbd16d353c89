// SPDX-License-Identifier: MIT
// k7q find on a terminal, as a person sees it: the tool runs on a pseudo-terminal with a narrow
// window, its standard output and standard error both on it, and what it writes goes through a
// small model of a terminal whose screen the tests read. Given K7Q (the program) and K7Q_WORK (a
// folder for the trees, kept between runs, with each test's last screen beside them).
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned short kColumns = 30;

// A terminal that knows what k7q may send it: text (ASCII), carriage return, line feed, and the
// erase to the end of the line. A row that text runs past the last column of continues on the
// next row, as terminals wrap it. Every row is kept, the scrolled-away ones too.
class Screen {
 public:
  explicit Screen(std::size_t columns) : columns_(columns) {}

  void Take(std::string_view bytes) {
    for (const char byte : bytes) Take(byte);
  }

  // The lines the screen shows, the rows that wrap joined, trailing blanks dropped.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines(1);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      lines.back() += rows_[row];
      if (!wraps_[row] && row + 1 < rows_.size()) lines.emplace_back();
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
  }

  // The line the cursor is on, which is the last: nothing k7q sends moves the cursor up.
  std::string LastLine() const { return Lines().back(); }
  const std::string& unexpected() const { return unexpected_; }

 private:
  void Take(char byte) {
    if (!escape_.empty()) return TakeEscape(byte);
    switch (byte) {
      case '\r': column_ = 0; return;
      case '\n': return NextRow();
      case '\033': escape_ = "\033"; return;
      default: break;
    }
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
      unexpected_ += "control " + std::to_string(static_cast<int>(byte)) + "; ";
      return;
    }
    if (column_ == columns_) {  // the last column was written: the text wraps
      wraps_[row_] = true;
      NextRow();
      column_ = 0;
    }
    std::string& row = rows_[row_];
    if (row.size() <= column_) row.resize(column_ + 1, ' ');
    row[column_++] = byte;
  }

  void TakeEscape(char byte) {
    escape_ += byte;
    if (escape_.size() == 2 && byte == '[') return;
    if (escape_.size() > 2 && byte >= 0x20 && byte < 0x40) return;  // parameters
    if (escape_ == "\033[K" || escape_ == "\033[0K") {
      if (rows_[row_].size() > column_) rows_[row_].resize(column_);
    } else {
      unexpected_ += "sequence ESC" + escape_.substr(1) + "; ";
    }
    escape_.clear();
  }

  void NextRow() {
    if (++row_ == rows_.size()) {
      rows_.emplace_back();
      wraps_.push_back(false);
    }
  }

  const std::size_t columns_;
  std::vector<std::string> rows_{1};
  std::vector<bool> wraps_ = std::vector<bool>(1);
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  std::string escape_;
  std::string unexpected_;
};

std::string K7q() {
  const char* program = std::getenv("K7Q");
  return program ? program : "k7q";
}

fs::path Work() {
  const char* work = std::getenv("K7Q_WORK");
  return work ? fs::path(work) : fs::temp_directory_path() / "k7q-find-screen";
}

// A command, started on a new pseudo-terminal of kColumns columns.
class OnTerminal {
 public:
  // What the terminal took, and how the program ended.
  struct Run {
    Screen screen{kColumns};
    std::string bytes;
    int status = 0;
  };

  // Called after every read with what the screen shows so far; may write to the terminal as
  // its keyboard or signal the program.
  using Watch = std::function<void(const Screen&, OnTerminal&)>;

  // `settings` are NAME=VALUE for the command's environment.
  explicit OnTerminal(std::vector<std::string> command, std::vector<std::string> settings = {}) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = kColumns;
    child_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (child_ == 0) {
      for (std::string& setting : settings) putenv(setting.data());
      std::vector<char*> argv;
      for (std::string& argument : command) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;
  ~OnTerminal() {
    if (terminal_ >= 0) close(terminal_);
  }

  bool started() const { return child_ > 0; }
  void Type(char key) { ASSERT_EQ(write(terminal_, &key, 1), 1); }
  void Signal(int signal) { kill(child_, signal); }

  // Reads until the program has ended, `chunk` bytes at most a millisecond, as a slow terminal
  // takes them.
  Run ReadToEnd(std::size_t chunk, const Watch& watch = nullptr) {
    Run run;
    std::string buffer(chunk, '\0');
    for (;;) {
      const ssize_t got = read(terminal_, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // EIO: the program has ended and nothing is left to read
      const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
      run.bytes += bytes;
      run.screen.Take(bytes);
      if (watch) watch(run.screen, *this);
      usleep(1000);
    }
    waitpid(child_, &run.status, 0);
    return run;
  }

 private:
  int terminal_ = -1;
  pid_t child_ = -1;
};

// A tree made once and kept, as making it takes longer than the tests that read it; its folder's
// name says its shape, so that a tree of another shape is made anew.
void MakeOnce(const fs::path& root, const std::function<void()>& make) {
  if (fs::exists(root / "complete")) return;
  fs::remove_all(root);
  make();
  std::ofstream(root / "complete") << "made";
}

// The screen, kept beside the trees for a person to look at after a run.
void Keep(const Screen& screen, const std::string& name) {
  std::ofstream out(Work() / (name + ".screen"));
  for (const std::string& line : screen.Lines()) out << line << '\n';
}

bool IsProgress(const std::string& text) { return text.find("searched") != std::string::npos; }

// The screen's lines around the first that is no path, for the failure message.
std::string AroundFirstStray(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::binary_search(expected.begin(), expected.end(), lines[i])) continue;
    std::string text;
    for (std::size_t j = i > 2 ? i - 2 : 0; j < std::min(lines.size(), i + 3); ++j) text += "  |" + lines[j] + "|\n";
    return text;
  }
  return "";
}

constexpr int kFiles = 3000;

std::string FileName(int number) { return std::string(90, 'n') + std::to_string(number) + ".dat"; }

// A folder of kFiles paths, far more than 64 KiB of them, each longer than the window is wide.
fs::path ManyPaths() {
  const fs::path root = Work() / "paths-3000";
  MakeOnce(root, [&] {
    fs::create_directories(root);
    for (int i = 0; i < kFiles; ++i) std::ofstream(root / FileName(i));
  });
  return root;
}

// A tree that takes longer to search than the first progress takes to show, with no file in it,
// when it is searched the slowest way, on one thread.
fs::path DirectoriesOnly() {
  const fs::path root = Work() / "directories-200x200";
  MakeOnce(root, [&] {
    for (int i = 0; i < 200; ++i) {
      for (int j = 0; j < 200; ++j) fs::create_directories(root / std::to_string(i) / std::to_string(j));
    }
  });
  return root;
}

TEST(FindScreen, EveryLineIsAPathAndTheProgressFitsTheWindow) {
  const fs::path root = ManyPaths();
  std::vector<std::string> expected;
  for (int i = 0; i < kFiles; ++i) expected.push_back((root / FileName(i)).string());
  std::sort(expected.begin(), expected.end());

  OnTerminal k7q({K7q(), "find", ".dat", root.string()});
  ASSERT_TRUE(k7q.started());
  const OnTerminal::Run run = k7q.ReadToEnd(1024);
  Keep(run.screen, "paths");

  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
  EXPECT_EQ(run.screen.unexpected(), "");
  ASSERT_TRUE(IsProgress(run.bytes)) << "no progress was drawn: the run proves nothing";
  std::vector<std::string> lines = run.screen.Lines();
  // What is left below the paths: the count, and the cursor on an empty line.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "");
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], std::regex("3000 files in [0-9.]+ ms")))
      << "|" << lines[lines.size() - 2] << "|";
  lines.resize(lines.size() - 2);
  // A progress line glued to a path, or one that wrapped and left its first row behind, is a
  // line that is no path.
  EXPECT_EQ(AroundFirstStray(lines, expected), "");
  std::sort(lines.begin(), lines.end());
  EXPECT_TRUE(lines == expected) << lines.size() << " lines for " << expected.size() << " paths";
}

// Interrupted while its progress shows, the search leaves the line blank and ends by the signal.
TEST(FindScreen, AnInterruptionLeavesTheLastLineBlank) {
  const fs::path root = DirectoriesOnly();
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    OnTerminal k7q({K7q(), "find", ".dat", root.string()}, {"K7QCOMMON_FIND_THREADS=1"});
    ASSERT_TRUE(k7q.started());
    bool sent = false;
    const OnTerminal::Run run = k7q.ReadToEnd(1024, [&](const Screen& screen, OnTerminal& terminal) {
      if (sent || !IsProgress(screen.LastLine())) return;
      // Output held (Ctrl+S) holds the program at its next write, with its progress on the line;
      // the signal comes then, and the output goes on (Ctrl+Q) for the program to end.
      terminal.Type('\x13');
      terminal.Signal(signal);
      usleep(20000);
      terminal.Type('\x11');
      sent = true;
    });
    Keep(run.screen, std::string("interrupted-") + sigabbrev_np(signal));
    ASSERT_TRUE(sent) << "the search ended before its progress showed: the run proves nothing";
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << "status " << run.status;
    EXPECT_EQ(run.screen.unexpected(), "");
    const std::vector<std::string> lines = run.screen.Lines();
    EXPECT_EQ(lines.back(), "");
    const auto progress = std::find_if(lines.begin(), lines.end(), IsProgress);
    EXPECT_TRUE(progress == lines.end()) << "left on the screen: |" << *progress << "|";
  }
}

// The output piped to a reader that leaves early, the progress alone on the terminal: the signal
// that ends the search leaves the line blank.
TEST(FindScreen, AReaderThatLeavesEarlyLeavesTheLastLineBlank) {
  // The directories first, so that the progress shows before the first path is written.
  const std::string command = "'" + K7q() + "' find .dat '" + DirectoriesOnly().string() + "' '" +
                              ManyPaths().string() + "' | head -c 100 >/dev/null";
  OnTerminal shell({"/bin/sh", "-c", command}, {"K7QCOMMON_FIND_THREADS=1"});
  ASSERT_TRUE(shell.started());
  const OnTerminal::Run run = shell.ReadToEnd(1024);
  Keep(run.screen, "reader-left");
  ASSERT_TRUE(IsProgress(run.bytes)) << "no progress was drawn: the run proves nothing";
  EXPECT_EQ(run.screen.unexpected(), "");
  const std::vector<std::string> lines = run.screen.Lines();
  EXPECT_EQ(lines, std::vector<std::string>{""});
}

}  // namespace
