// The program in tmux, a terminal as people use it: keys sent by `send-keys`, the screen read
// by `capture-pane`. Skipped only when tmux cannot run here at all.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/cp866.h"
#include "tests/common/host_files.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

// Inside single quotes the shell treats only the quote itself as special, so each one closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text gives '', still
// one argument.
std::string Quoted(const std::string& text) {
  std::string out(1, '\'');
  for (const char c : text) {
    if (c == '\'')
      out.append("'\\''");
    else
      out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

// One tmux server of the test's own (its own socket, no configuration file).
class Tmux {
 public:
  explicit Tmux(const fs::path& socket) : socket_(socket) {}
  // The server outlives the client command that started it, so it has to be killed here, along
  // with the shell's long sleep. In the test the scratch directory is declared first and destroyed
  // last, so the socket is still there for this call.
  ~Tmux() { Run({"kill-server"}); }
  // A copy would kill the shared server when the first of the two objects is destroyed.
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // The command's exit status (-1 when it could not be run); its output in *out.
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) const {
    // With -u tmux takes the client as UTF-8 whatever the locale is, which the Cyrillic
    // comparisons depend on.
    std::string command = "tmux -u -f /dev/null -S " + Quoted(socket_.string());
    for (const std::string& a : args) {
      command += ' ';
      command += Quoted(a);
    }
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    // Reads to the end before pclose, so that a command with much output is not cut off or left
    // blocked on a full pipe.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    if (out != nullptr) *out = text;
    // popen goes through the shell, so a tmux that is not installed shows as 127; -1 here stands
    // for a command that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Capture() const {
    std::string text;
    Run({"capture-pane", "-p", "-t", "tolvern"}, &text);
    return text;
  }
  // Without -l tmux looks up each argument as a key name, so "Enter" is one key press; in Text the
  // same word would be typed as five letters.
  void Keys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "tolvern"};
    args.insert(args.end(), keys.begin(), keys.end());
    Run(args);
  }
  void Text(const std::string& utf8) const { Run({"send-keys", "-t", "tolvern", "-l", utf8}); }

 private:
  fs::path socket_;
};

// The condition is checked before the clock, so it is tried at least once and one that already
// holds returns without sleeping.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(TolvernInTmux, OpensMenusTypesCyrillicRunsOverAFileAndLeavesTheScreenAsItWas) {
  test_support::ScratchDir dir("tmux");
  {
    std::string version;
    Tmux probe(dir.path() / "probe");
    // -V needs no server, so the probe only tells whether the tmux binary runs.
    if (probe.Run({"-V"}, &version) != 0) GTEST_SKIP() << "tmux cannot run here";
  }
  test_support::WriteHostFile(dir.path() / "sample.txt", "Hello, world of plain text\r\n");
  const fs::path exit_code = dir.path() / "exit-code";
  const fs::path settings_before = dir.path() / "stty-before";
  const fs::path settings_after = dir.path() / "stty-after";
  // The shell stays after the program, so that the screen it leaves can be looked at.
  const std::string shell = "stty -g > " + Quoted(settings_before.string()) + "; " +
                            Quoted(TOLVERN_PATH) + " --mount C=" + Quoted(dir.path().string()) +
                            "; echo $? > " + Quoted(exit_code.string()) + "; stty -g > " +
                            Quoted(settings_after.string()) + "; exec sleep 600";

  Tmux tmux(dir.path() / "socket");
  if (tmux.Run(
          {"new-session", "-d", "-s", "tolvern", "-x", "100", "-y", "32", "sh", "-c", shell}) != 0)
    GTEST_SKIP() << "tmux cannot start a session here";
  // send-keys returns without waiting for the program to redraw, so each step polls the screen
  // before the next keys go out.
  const auto shows = [&](const std::string& text) {
    return WaitUntil([&] { return tmux.Capture().find(text) != std::string::npos; });
  };
  const auto gone = [&](const std::string& text) {
    return WaitUntil([&] { return tmux.Capture().find(text) == std::string::npos; });
  };

  ASSERT_TRUE(shows("Выход")) << tmux.Capture();
  // "Что": Кириллица is off, Enter turns it on, Esc closes the pull-down.
  tmux.Keys({"Right", "Right", "Enter"});
  ASSERT_TRUE(shows("○ Кириллица")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("● Латиница"), std::string::npos);
  tmux.Keys({"Down", "Enter"});
  ASSERT_TRUE(shows("● Кириллица")) << tmux.Capture();
  tmux.Keys({"Escape"});
  // Esc is also the first byte of an arrow key's sequence; waiting for the pull-down to close
  // keeps it apart from the Right that follows.
  ASSERT_TRUE(gone("Кириллица")) << tmux.Capture();

  // " Куда ": the first letter typed replaces the proposed name.
  tmux.Keys({"Right", "Enter"});
  ASSERT_TRUE(shows("Файл отчета")) << tmux.Capture();
  tmux.Text("отчет.txt");
  // The frame before the name and the space after it show that nothing of the proposed name is
  // left on either side.
  ASSERT_TRUE(shows("║ отчет.txt ")) << tmux.Capture();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(gone("Файл отчета")) << tmux.Capture();

  // " Откуда ", "Из файла...", the only file; then " Сделать ".
  tmux.Keys({"Left", "Left", "Enter", "Enter"});
  ASSERT_TRUE(shows("sample.txt")) << tmux.Capture();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(shows("Файл: C:\\SAMPLE.TXT")) << tmux.Capture();
  tmux.Keys({"Escape"});
  ASSERT_TRUE(gone("Из файла")) << tmux.Capture();
  tmux.Keys({"Right", "Right", "Right", "Enter"});
  // The name was typed in lower case; the file appears on the host in capitals.
  const fs::path report = dir.path() / "ОТЧЕТ.TXT";
  // The report is compared as bytes, in code page 866 with CR LF line ends.
  const std::string expected =
      cp866::FromUtf8("Поиск по файлу C:\\SAMPLE.TXT\r\n\r\nHello\r\n world of plain text\r\n");
  EXPECT_TRUE(WaitUntil([&] { return test_support::ReadHostFile(report) == expected; }))
      << test_support::ReadHostFile(report);

  // " Выход ", the bar's next item.
  tmux.Keys({"Right", "Enter"});
  // The shell writes this file last, and the redirection creates it empty before stty fills it, so
  // once it has content the exit code is complete too.
  ASSERT_TRUE(WaitUntil([&] { return !test_support::ReadHostFile(settings_after).empty(); }))
      << tmux.Capture();
  EXPECT_EQ(test_support::ReadHostFile(exit_code), "0\n");
  EXPECT_EQ(test_support::ReadHostFile(settings_after),
            test_support::ReadHostFile(settings_before));
  std::string state;
  // The shell's final sleep keeps the pane alive for this query; "0 1" means the alternate screen
  // is off and the cursor is on.
  tmux.Run({"display-message", "-p", "-t", "tolvern", "#{alternate_on} #{cursor_flag}"}, &state);
  EXPECT_EQ(state, "0 1\n") << "alternate screen, cursor shown";
  EXPECT_EQ(tmux.Capture().find("Откуда"), std::string::npos) << tmux.Capture();
}

}  // namespace
