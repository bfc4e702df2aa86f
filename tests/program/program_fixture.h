// What the end-to-end tests share: the dump read back into cells, key scripts that reach each
// command from the menu bar, a scratch drive C: to run the program on, and tolvern-scan's report
// for the same settings.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/text.h"
#include "tests/common/host_files.h"
#include "tests/program/tolvern_run.h"

namespace program_test {

constexpr int kExitDone = 0;
constexpr int kExitBadOptions = 2;
constexpr int kExitKeysUsedUp = 3;
constexpr int kExitErrorBox = 20;
constexpr int kExitCtrlBreak = 255;

inline std::string U(const base::Text& text) {
  return base::cp866::ToUtf8(text);
}

inline std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Key scripts that start in the menu bar wherever its highlight stands: Home takes it to the
// first item, and in a pull-down to its first item. A pull-down stays open after its action
// has run; Esc closes it and leaves the highlight on its bar item.
inline const std::string kAbout = "<Home><Enter>";
inline const std::string kWhereFrom = "<Home><Right><Enter>";
inline const std::string kFromFile = kWhereFrom + "<Home><Enter>";  // opens the chooser
inline const std::string kFromMemory = kWhereFrom + "<End><Enter>";
inline const std::string kWhat = "<Home><Right><Right><Enter>";
inline const std::string kMinLength = kWhat + "<End><Enter>";
inline const std::string kReportName = "<Home><Right><Right><Right><Enter>";
inline const std::string kToRun = "<End><Left>";  // the highlight on " Сделать "
inline const std::string kRun = kToRun + "<Enter>";
inline const std::string kExit = "<End><Enter>";

// A dump read back: the mode line and every cell's code, colour and lines, 1-based.
class Screen {
 public:
  explicit Screen(const std::string& dump) {
    std::istringstream in(dump);
    std::string line;
    std::getline(in, line);
    std::getline(in, mode_);
    codes_ = Section(dump, "codes");
    attrs_ = Section(dump, "attrs");
    lines_ = Section(dump, "lines");
  }

  const std::string& mode() const { return mode_; }
  int rows() const { return static_cast<int>(codes_.size()); }

  int Code(int x, int y) const { return Hex(codes_, x, y); }
  int Attr(int x, int y) const { return Hex(attrs_, x, y); }
  char Lines(int x, int y) const { return InRange(lines_, x, y, 1) ? lines_[y - 1][x - 1] : '?'; }

  // n cells of row y from column x, as code page 866 text.
  base::Text Cells(int x, int y, int n) const {
    base::Text out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(Code(x + i, y)));
    return out;
  }
  // Row y without its trailing blanks.
  base::Text Row(int y) const {
    base::Text row = Cells(1, y, 80);
    while (!row.empty() && row[row.size() - 1] == ' ') row.Truncate(row.size() - 1);
    return row;
  }
  // Where the text stands on row y (its first column), 0 when it is not there.
  int Find(const base::Text& text, int y) const {
    const std::string row(Cells(1, y, 80).view());
    const std::size_t at = row.find(text.view());
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
  // Whether every cell of the rectangle has the colour.
  bool AllAttr(int x1, int y1, int x2, int y2, int attr) const {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (Attr(x, y) != attr) return false;
    return true;
  }

 private:
  static bool InRange(const std::vector<std::string>& rows, int x, int y, int width) {
    return y >= 1 && y <= static_cast<int>(rows.size()) && x >= 1 &&
           static_cast<std::size_t>(x * width) <= rows[y - 1].size();
  }
  static int Hex(const std::vector<std::string>& rows, int x, int y) {
    if (!InRange(rows, x, y, 2)) return -1;
    return std::stoi(rows[y - 1].substr(static_cast<std::size_t>(x - 1) * 2, 2), nullptr, 16);
  }

  std::string mode_;
  std::vector<std::string> codes_, attrs_, lines_;
};

// A scratch directory whose c/ is drive C: and the directory the program starts in (C:\).
class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    fs::create_directory(c_);
  }

  // tolvern --headless --mount C=c/ --keys KEYS ARGS..., started in c/ (or in `cwd`).
  TolvernRun Run(const std::string& keys, std::vector<std::string> args = {},
                 const fs::path& cwd = {}) {
    std::vector<std::string> all = {"--mount", "C=" + c_.string(), "--keys", keys};
    all.insert(all.end(), args.begin(), args.end());
    return RunTolvern(all, cwd.empty() ? c_ : cwd);
  }

  // Host file under c/ holding bytes.
  void Put(const fs::path& relative, const std::string& bytes) {
    fs::create_directories((c_ / relative).parent_path());
    test_support::WriteHostFile(c_ / relative, bytes);
  }
  std::string Get(const fs::path& relative) const {
    return test_support::ReadHostFile(c_ / relative);
  }

  test_support::ScratchDir scratch_{"e2e"};
  fs::path c_ = scratch_.path() / "c";
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

// What `tolvern-scan --format report --report - ARGS...` writes on standard output, run in
// `cwd`; the exit code must be 0.
inline std::string ScanReport(const std::vector<std::string>& args, const fs::path& cwd) {
  test_support::ScratchDir out("scan");
  const fs::path report = out.path() / "report";
  // Built piece by piece: GCC 12 warns falsely about "literal" + std::string temporaries.
  std::string command = "cd ";
  command += ShellQuote(cwd.string());
  command += " && ";
  command += ShellQuote(TOLVERN_SCAN_PATH);
  command += " --format report --report -";
  for (const std::string& a : args) {
    command += ' ';
    command += ShellQuote(a);
  }
  command += " >";
  command += ShellQuote(report.string());
  command += " 2>/dev/null </dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return test_support::ReadHostFile(report);
}

// A report without its first line (the header, which names the source as each program was
// given it).
inline std::string AfterHeader(const std::string& report) {
  const std::size_t end = report.find("\r\n");
  return end == std::string::npos ? std::string() : report.substr(end + 2);
}

}  // namespace program_test
