// tolvern-scan run as a user runs it: the built program in a temporary directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tests/common/full_device.h"
#include "tests/common/host_files.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

using test_support::ReadHostFile;
using test_support::WriteHostFile;

// The literals in this source are UTF-8, while the report holds code page 866 bytes, so expected
// report text goes through here before it is compared. Text expected on standard error does not:
// the program writes that in UTF-8.
std::string Cp(const std::string& utf8) {
  return cp866::FromUtf8(utf8);
}

// Makes one shell word of any argument. Nothing is special to the shell inside single quotes
// except the quote itself, so each one closes the word, adds an escaped quote and reopens it: it's
// becomes 'it'\''s'. An empty string becomes '', which still reaches the program as an argument;
// the case with an empty --classes value needs that.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What one run left behind. The code stays -1, which matches no expected exit code, unless the
// shell exited normally.
struct Outcome {
  int code = -1;
  std::string out, err;
};

class ScanTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running. With an empty dir_, a path such
  // as dir_ / "data.bin" would be relative and the test would write into the current directory.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  // Runs the program in the temporary directory; stdout goes to `stdout_to` when given.
  Outcome Run(const std::vector<std::string>& args, const std::string& stdout_to = "") {
    std::string command = "cd ";
    command += Quote(dir_.string());
    command += " && ";
    command += Quote(TOLVERN_SCAN_PATH);
    for (const std::string& a : args) {
      command += ' ';
      command += Quote(a);
    }
    // Both captures sit beside the test's own files, so the dotted names must not be used by a
    // test.
    const fs::path out = dir_ / ".stdout", err = dir_ / ".stderr";
    command += " >";
    command += Quote(stdout_to.empty() ? out.string() : stdout_to);
    command += " 2>";
    command += Quote(err.string());
    // A read from standard input meets end of file at once instead of waiting on the terminal.
    command += " </dev/null";
    const int status = std::system(command.c_str());
    Outcome o;
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A failure of
    // std::system itself, -1, does not count as a normal exit either and gives -1.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = ReadHostFile(out);
    o.err = ReadHostFile(err);
    // Without the removal, a later run with `stdout_to` set, which writes no .stdout, would find
    // the text of an earlier one. Removing a file that does not exist is no error for fs::remove.
    fs::remove(out);
    fs::remove(err);
    return o;
  }

  // The same with the report as the format: the program's report, which these tests hold.
  Outcome RunReport(std::vector<std::string> args, const std::string& stdout_to = "") {
    // The format goes in front, so a --format in the test's own arguments comes after it; the
    // "xml" case relies on the later one still being checked. `args` is a copy, so the caller's
    // list keeps its positions for failure messages.
    args.insert(args.begin(), {"--format", "report"});
    return Run(args, stdout_to);
  }

  // Must be declared before dir_, whose initializer calls scratch_.path(); members are initialized
  // in declaration order.
  test_support::ScratchDir scratch_{"scan"};
  fs::path dir_ = scratch_.path();
};

// Each separator is there to end a run: the tab, the line ends, the byte B0 and the slash, which
// even "all" does not take in. So "end/of" is never one text of six characters, only "end" and
// "of". "\xB0" is a literal of its own because a hex escape would also swallow the "e" that
// follows.
const std::string kData =
    "ab1cdefgh\nhello world\t12345 (x+y)\r\n" + Cp("Привет, мир") + "\xB0" + "end/of";

TEST_F(ScanTest, FileSourceReportsWithClassesAndMinimum) {
  WriteHostFile(dir_ / "data.bin", kData);
  struct Case {
    std::vector<std::string> options;
    std::string lines;
  };
  // A text is a longest run of characters from the chosen classes, kept if it has at least the
  // minimum length. With cyrillic and space and a minimum of 6, the comma splits the Russian text
  // into "Привет" (6, kept) and " мир" (4, dropped). Classes may also be a number used as a bit
  // mask: 2 is cyrillic alone, 31 equals "all", and 0 selects nothing, which still gives a report
  // with only its header and exit code 0.
  const Case cases[] = {
      {{}, "cdefgh\r\nhello world\r\n"},
      {{"--min", "3"}, "cdefgh\r\nhello world\r\nend\r\n"},
      {{"--classes", "latin"}, "cdefgh\r\nhello\r\nworld\r\n"},
      {{"--classes", "digits,punct", "--min", "3"}, "12345\r\n"},
      {{"--classes", "all", "--min", "4"},
       "ab1cdefgh\r\nhello world\r\n12345 (x+y)\r\n" + Cp("Привет, мир") + "\r\n"},
      {{"--classes", "31", "--min", "4"},
       "ab1cdefgh\r\nhello world\r\n12345 (x+y)\r\n" + Cp("Привет, мир") + "\r\n"},
      {{"--classes", "2", "--min", "3"}, Cp("Привет") + "\r\n" + Cp("мир") + "\r\n"},
      {{"--classes", "0", "--min", "1"}, ""},
      {{"--classes=cyrillic,space", "--min=6"}, Cp("Привет") + "\r\n"},
      {{"--min", "1", "--classes", "latin"},
       "ab\r\ncdefgh\r\nhello\r\nworld\r\nx\r\ny\r\nend\r\nof\r\n"},
  };
  const std::string header = Cp("Поиск по файлу data.bin") + "\r\n\r\n";
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("data.bin");
    const Outcome o = RunReport(args);
    EXPECT_EQ(o.code, 0) << o.err;
    // Every case writes the same default file, so a shorter report after a longer one also shows
    // that the old contents are replaced.
    EXPECT_EQ(ReadHostFile(dir_ / "TOLVERN.REP"), header + c.lines) << args[0];
    EXPECT_EQ(o.err, "");  // standard error is no terminal: no bar
  }
}

TEST_F(ScanTest, ReportGoesWhereItIsNamed) {
  WriteHostFile(dir_ / "data.bin", "hello there");
  const std::string report = Cp("Поиск по файлу data.bin") + "\r\n\r\nhello there\r\n";

  EXPECT_EQ(RunReport({"--report", "out.txt", "data.bin"}).code, 0);
  EXPECT_EQ(ReadHostFile(dir_ / "out.txt"), report);
  // The name keeps the case it was given in, and is not turned into a DOS-style upper-case one.
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));

  fs::create_directory(dir_ / "Reports");
  EXPECT_EQ(RunReport({"--report", "Reports/a-long-report-name.text", "data.bin"}).code, 0);
  EXPECT_EQ(ReadHostFile(dir_ / "Reports" / "a-long-report-name.text"), report);

  // Far longer than the new report, so any part of the old file left in place would break the
  // comparison.
  WriteHostFile(dir_ / "old.rep", std::string(5000, 'z'));
  EXPECT_EQ(RunReport({"--report", (dir_ / "old.rep").string(), "data.bin"}).code, 0);
  EXPECT_EQ(ReadHostFile(dir_ / "old.rep"), report);

  // Names the DOS side keeps for its devices are files here.
  for (const char* name : {"con", "NUL"}) {
    const Outcome device = RunReport({"--report", name, "data.bin"});
    EXPECT_EQ(device.code, 0) << name << ": " << device.err;
    EXPECT_EQ(device.out, "") << name;
    EXPECT_EQ(ReadHostFile(dir_ / name), report) << name;
  }

  const Outcome o = RunReport({"--report", "-", "data.bin"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, report);
  // Every run above named its report, so the default file must not have appeared.
  EXPECT_FALSE(fs::exists(dir_ / "TOLVERN.REP"));
  EXPECT_FALSE(fs::exists(dir_ / "CON"));
}

TEST_F(ScanTest, HeaderNamesTheSourceAsGiven) {
  fs::create_directories(dir_ / "Данные");
  WriteHostFile(dir_ / "Данные" / "café-long-name.bin", "words here");
  struct Case {
    std::string given, named;
  };
  // The header repeats the argument as typed, with "./" and "../" left in. Only the characters
  // change: "é" becomes a single "?". The last case converts the whole path because the temporary
  // directory is known only at run time.
  const Case cases[] = {
      {"Данные/café-long-name.bin", Cp("Данные/caf") + "?" + "-long-name.bin"},
      {"./Данные/../Данные/café-long-name.bin",
       Cp("./Данные/../Данные/caf") + "?" + "-long-name.bin"},
      {(dir_ / "Данные" / "café-long-name.bin").string(),
       cp866::FromUtf8((dir_ / "Данные" / "café-long-name.bin").string())},
  };
  for (const Case& c : cases) {
    const Outcome o = RunReport({"--report", "-", c.given});
    EXPECT_EQ(o.code, 0) << c.given << ": " << o.err;
    EXPECT_EQ(o.out, Cp("Поиск по файлу ") + c.named + "\r\n\r\nwords here\r\n") << c.given;
  }
}

// "è" and "é" have no code page 866 form, so both names below reach the emulated drives as
// "caf?.xxx": each is read as the host names it, never its neighbour in its place.
TEST_F(ScanTest, NamesThatCodePage866CannotTellApartAreReadAsTheHostNamesThem) {
  WriteHostFile(dir_ / "cafè.bin", "grave accent");
  WriteHostFile(dir_ / "café.bin", "acute accent");
  // Shares the form "caf?.rep" with the report written below, so a mix-up would overwrite "kept".
  WriteHostFile(dir_ / "cafè.rep", "kept");
  WriteHostFile(dir_ / "data.bin", "hello there");

  const Outcome first = RunReport({"--report", "-", "cafè.bin"});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("grave accent"), std::string::npos);

  const Outcome other = RunReport({"--report", "-", "café.bin"});
  EXPECT_EQ(other.code, 0) << other.err;
  EXPECT_EQ(other.out, Cp("Поиск по файлу caf?.bin\r\n\r\nacute accent\r\n"));

  // The report is written at its host path: its neighbour is not touched.
  const Outcome report = RunReport({"--report", "café.rep", "data.bin"});
  EXPECT_EQ(report.code, 0) << report.err;
  EXPECT_EQ(ReadHostFile(dir_ / "café.rep"), Cp("Поиск по файлу data.bin\r\n\r\nhello there\r\n"));
  EXPECT_EQ(ReadHostFile(dir_ / "cafè.rep"), "kept");
}

TEST_F(ScanTest, MemoryImageRanges) {
  // One mebibyte, all that segments 0 to FFFF address without wrapping. A segment starts at 16
  // times its number: 40 at 0x400, A000 at 0xA0000, FFFF at 0xFFFF0, whose 16 bytes end exactly
  // with the image. Each replacement is as long as what it replaces, so these offsets hold.
  std::string image(1 << 20, '\0');
  image.replace(0x400, 16, "0123456789ABCDEF");
  image.replace(0xA0000, 11, "display mem");
  image.replace(0xFFFF0, 16, "top of the image");
  WriteHostFile(dir_ / "mem.img", image);
  // The text starts at segment 40 and the file ends 11 bytes later, inside the 32 bytes that 40-41
  // covers. The scan must stop there without an error, and must not pick up the "x" filling just
  // below.
  WriteHostFile(dir_ / "short.img", std::string(0x400, 'x') + "short image");
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  // The last segment is included, so 40-40 is 16 bytes, not none. The header prints segments in
  // upper case without leading zeros: 0040 becomes 40, a000 becomes A000.
  const Case cases[] = {
      {{"--memory-image", "mem.img", "--memory", "0040-0040", "--classes", "digits,latin"},
       Cp("Поиск по сегментам 40 - 40") + "\r\n\r\n0123456789ABCDEF\r\n"},
      {{"--memory-image", "mem.img", "--memory", "40-40", "--classes", "digits", "--min", "3"},
       Cp("Поиск по сегментам 40 - 40") + "\r\n\r\n0123456789\r\n"},
      {{"--memory-image", "mem.img", "--memory", "a000-afff"},
       Cp("Поиск по сегментам A000 - AFFF") + "\r\n\r\ndisplay mem\r\n"},
      {{"--memory-image", "mem.img", "--memory", "FFFF-FFFF", "--classes", "all"},
       Cp("Поиск по сегментам FFFF - FFFF") + "\r\n\r\ntop of the image\r\n"},
      {{"--memory-image", "short.img", "--memory", "40-41"},
       Cp("Поиск по сегментам 40 - 41") + "\r\n\r\nshort image\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--report", "-"});
    const Outcome o = RunReport(args);
    EXPECT_EQ(o.code, 0) << o.err;
    // Index 3 is the range, so every case must keep the image options first and in this order.
    EXPECT_EQ(o.out, c.report) << c.args[3];
  }
  // Without an image the machine's own memory is read: its system BIOS has texts of its own.
  const Outcome own = RunReport({"--memory", "F000-FFFF", "--classes", "all", "--report", "-"});
  EXPECT_EQ(own.code, 0);
  // The BIOS texts are not fixed here, so the test asks only for something after the header. The
  // length is taken after conversion, since Cyrillic letters need two bytes each in UTF-8 but one
  // in code page 866.
  EXPECT_GT(own.out.size(), Cp("Поиск по сегментам F000 - FFFF\r\n\r\n").size());
}

TEST_F(ScanTest, FailuresAndBadOptionsGiveClearMessagesAndExitCodes) {
  WriteHostFile(dir_ / "data.bin", "hello there");
  const bool full_device = test_support::FullDeviceIsThere();
  // The link gives the full device an ordinary name in the directory: opening it works and writing
  // fails, which separates this message from the one for a report that cannot be opened.
  if (full_device) fs::create_symlink(test_support::FullDevice(), dir_ / "full.rep");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;  // part of standard error
    bool needs_full_device = false;
  };
  // Exit code 1 means the work failed on a file or device, 2 that the command line was refused.
  // /proc/self/mem opens normally, but nothing is mapped at its start, so the first read fails
  // with an input/output error; this reaches the read failure rather than the open failure.
  const Case cases[] = {
      {{"missing.bin"}, 1, "tolvern-scan: 'missing.bin': No such file\n"},
      {{"--memory", "0-0"}, 2, "names no source"},
      {{"--report", "nodir/x.rep", "data.bin"},
       1,
       "cannot open the report (Не могу открыть выходной файл)"},
      {{"--report", "full.rep", "data.bin"},
       1,
       "cannot write the report (Ошибка записи в выходной файл)",
       true},
      {{"/proc/self/mem"},
       1,
       "tolvern-scan: cannot read the source (Ошибка чтения входного файла): /proc/self/mem: "
       "Input/output error\n"},
      {{"--memory-image", "missing.img", "--memory", "40-40"}, 1, "missing.img"},
      {{"-", "--memory", "40-40"}, 2, "not both"},
      {{"--encoding", "cp866,cp866", "data.bin"}, 2, "cp866 is given twice"},
      {{"--format", "xml", "data.bin"}, 2, "--format: report, lines or json, not 'xml'"},
      {{"--memory", "40-40", "data.bin"}, 2, "not both"},
      {{"--classes", "latin,greek", "data.bin"}, 2, "unknown class 'greek'"},
      {{"--classes", "256", "data.bin"}, 2, "0..255"},
      {{"--classes", "", "data.bin"}, 2, "unknown class ''"},
      {{"--min", "0", "data.bin"}, 2, "a minimum of 0 ('0') finds nothing"},
      {{"--min", "5x", "data.bin"}, 2, "not a number: '5x'"},
      {{"--min"}, 2, "--min needs a value"},
      {{"--memory", "50-40"}, 2, "the first segment 50 is above the last 40"},
      {{"--memory", "12345-FFFF"}, 2, "1 to 4 hex digits"},
      {{"--memory", "G0-FF"}, 2, "1 to 4 hex digits"},
      {{"--memory", "40"}, 2, "FIRST-LAST"},
      {{"--frobnicate", "data.bin"}, 2, "unknown option --frobnicate"},
      {{std::string(300, 'p')},
       1,
       "Warning: could not locate '" + std::string(300, 'p') + "'.  reason: File name too long"},
      {{"--report", std::string(260, 'r'), "data.bin"}, 2, "path too long"},
      {{"--report", "data.bin", "data.bin"}, 2, "is the source file itself"},
  };
  for (const Case& c : cases) {
    if (c.needs_full_device && !full_device) continue;
    const Outcome o = RunReport(c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args[0] + " ...";
    EXPECT_EQ(o.code, c.code) << name << ": " << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << name << ": " << o.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(o.err.rfind("tolvern-scan: ", 0), 0u) << name;
  }
  // The last case names the source as its own report; it has to be refused before the file is
  // opened for writing, or the contents would be gone.
  EXPECT_EQ(ReadHostFile(dir_ / "data.bin"), "hello there");

  // A report to standard output that cannot be written whole.
  if (!full_device) GTEST_SKIP() << test_support::NoFullDevice();
  const Outcome full = RunReport({"--report", "-", "data.bin"}, test_support::FullDevice());
  EXPECT_EQ(full.code, 1);
  EXPECT_NE(full.err.find("cannot write the report (Ошибка записи в выходной файл)"),
            std::string::npos)
      << full.err;
}

TEST_F(ScanTest, HelpAndVersion) {
  // Calls Run directly, so --help and --version are tried alone, without the --format that
  // RunReport adds.
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* word : {"Usage: tolvern-scan", "--min", "--classes", "--report",
                           "--memory-image", "--memory FIRST-LAST", "latin"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("tolvern-scan ", 0), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "TOLVERN.REP"));
}

}  // namespace
