// tolvern-scan from a shell, as a new user tries it: each case sets up an empty scratch
// directory, runs one command line there (under a time limit, so that a hang fails the case
// instead of hanging the tests) and checks the exit code, the words on standard error and the
// files left behind. The cases hold the report, whose files they are about: $SCAN asks for it
// (a later --format wins).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tests/common/full_device.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"
#include "tests/common/terminal_run.h"
#include "tests/common/unix_socket.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

using test_support::ReadHostFile;

constexpr const char* kAbsent = "<absent>";

std::string Cp(const std::string& utf8) {
  return cp866::FromUtf8(utf8);
}

std::string Header(const std::string& name_cp866) {
  return Cp("Поиск по файлу ") + name_cp866 + "\r\n\r\n";
}

struct ShellCase {
  const char* name;
  std::string setup;    // sh commands run first in the scratch directory
  std::string command;  // $SCAN is the program
  int code;
  std::string words;                         // part of standard error ("" for an empty one)
  std::map<std::string, std::string> files;  // name -> bytes afterwards, or kAbsent
  std::string out = "";                      // part of standard output, when not empty
};

struct Outcome {
  int code = -1;
  std::string out, err;
};

class ScanShellTest : public ::testing::Test {
 protected:
  Outcome RunCase(const ShellCase& c) {
    const fs::path dir = scratch_.path() / c.name;
    fs::create_directories(dir);
    const std::string script =
        "set -e; export FULL=" + test_support::Quoted(test_support::FullDevice()) + "; cd '" +
        dir.string() + "'; " + c.setup +
        "\nset +e; export SCAN='" TOLVERN_SCAN_PATH " --format report'; {\n" + c.command +
        "\n} >.out 2>.err </dev/null";
    Outcome o;
    o.code = test_support::RunShellInOwnGroup(script);
    o.out = ReadHostFile(dir / ".out");
    o.err = ReadHostFile(dir / ".err");
    for (const auto& [file, bytes] : c.files) {
      if (bytes == kAbsent)
        EXPECT_FALSE(fs::exists(dir / file)) << c.name << ": " << file;
      else
        EXPECT_EQ(ReadHostFile(dir / file), bytes) << c.name << ": " << file;
    }
    return o;
  }

  test_support::ScratchDir scratch_{"scan-shell"};
};

void Expect(const ShellCase& c, const Outcome& o) {
  EXPECT_EQ(o.code, c.code) << c.name << ": " << o.err;
  if (c.words.empty())
    EXPECT_EQ(o.err, "") << c.name;
  else
    EXPECT_NE(o.err.find(c.words), std::string::npos) << c.name << ": " << o.err;
  if (!c.out.empty()) {
    EXPECT_NE(o.out.find(c.out), std::string::npos) << c.name << ": " << o.out;
  }
}

// A case whose commands write to the full device ($FULL) runs only where that is the full
// device: the shell would otherwise make a file there.
bool AimsAtFullDevice(const ShellCase& c) {
  const std::string device = "$FULL";
  return c.setup.find(device) != std::string::npos || c.command.find(device) != std::string::npos;
}

const std::string kKept = "Important\n";

// A report that is the source under another name, or standard output that is the source.
TEST_F(ScanShellTest, AReportThatIsTheSourceIsRefusedAndEmptiesNothing) {
  const std::string data = "printf 'Important\\n' > data.txt; ";
  const ShellCase cases[] = {
      {"same_name",
       data,
       "$SCAN --report data.txt data.txt",
       2,
       "is the source file itself",
       {{"data.txt", kKept}}},
      {"other_case",
       data,
       "$SCAN --report data.txt DATA.TXT",
       2,
       "is the source file itself",
       {{"data.txt", kKept}}},
      {"upper_report",
       data,
       "$SCAN --report DATA.TXT data.txt",
       2,
       "is the source file itself",
       {{"data.txt", kKept}, {"DATA.TXT", kAbsent}}},
      {"short_alias",
       "printf 'Important\\n' > 'data file.txt'",
       "$SCAN --report 'data file.txt' DATAFI~1.TXT",
       2,
       "is the source file itself",
       {{"data file.txt", kKept}}},
      {"alias_report",
       "printf 'Important\\n' > 'data file.txt'",
       "$SCAN --report DATAFI~1.TXT 'data file.txt'",
       2,
       "is the source file itself",
       {{"data file.txt", kKept}}},
      {"backslash",
       data + "mkdir sub",
       "$SCAN --report 'sub\\..\\data.txt' data.txt",
       2,
       "is the source file itself",
       {{"data.txt", kKept}}},
      {"symlink",
       data + "ln -s data.txt link.rep",
       "$SCAN --report link.rep data.txt",
       2,
       "is the source file itself",
       {{"data.txt", kKept}}},
      {"hard_link",
       data + "ln data.txt hard.rep",
       "$SCAN --report hard.rep data.txt",
       2,
       "is the source file itself",
       {{"data.txt", kKept}}},
      {"dir_link",
       data + "mkdir real; mv data.txt real/; ln -s real l",
       "$SCAN --report real/data.txt l/data.txt",
       2,
       "is the source file itself",
       {{"real/data.txt", kKept}}},
      {"stdout_appends",
       data,
       "$SCAN --report - data.txt >> data.txt",
       2,
       "standard output is the source file itself",
       {{"data.txt", kKept}}},
      {"stdout_replaces",
       data,
       "$SCAN --report - DATA.TXT 1<>data.txt",
       2,
       "standard output is the source file itself",
       {{"data.txt", kKept}}},
      {"memory_image",
       data,
       "$SCAN --memory-image data.txt --memory 40-40 --report data.txt",
       2,
       "is the memory image itself",
       {{"data.txt", kKept}}},
  };
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

// A run that cannot start empties no report: the source, and that a range names one, are
// checked before the report is made.
TEST_F(ScanShellTest, ARunThatCannotStartLeavesTheReportAsItWas) {
  const std::string keep = "echo keep > r.rep; ";
  const ShellCase cases[] = {
      {"missing_source",
       keep,
       "$SCAN --report r.rep nosuchfile",
       1,
       "tolvern-scan: 'nosuchfile': No such file\n",
       {{"r.rep", "keep\n"}}},
      {"directory_source",
       keep + "mkdir d",
       "$SCAN --report r.rep d",
       1,
       "tolvern-scan: Warning: 'd' is a directory\n",
       {{"r.rep", "keep\n"}}},
      {"missing_directory",
       keep,
       "$SCAN --report r.rep nodir/x.bin",
       1,
       "tolvern-scan: 'nodir/x.bin': No such file\n",
       {{"r.rep", "keep\n"}}},
      {"path_through_a_file",
       keep + "echo text > f",
       "$SCAN --report r.rep f/x.bin",
       1,
       "tolvern-scan: Warning: could not locate 'f/x.bin'.  reason: Not a directory\n",
       {{"r.rep", "keep\n"}}},
      {"none_readable",
       keep + "mkdir d",
       "$SCAN --report r.rep nosuchfile d; echo \"exit $?\" >&2",
       0,
       "tolvern-scan: 'nosuchfile': No such file\ntolvern-scan: Warning: 'd' is a directory\n"
       "exit 1\n",
       {{"r.rep", "keep\n"}}},
      {"empty_range",
       keep,
       "$SCAN --report r.rep --memory 0-0",
       2,
       "names no source",
       {{"r.rep", "keep\n"}}},
      {"empty_range_default",
       "",
       "$SCAN --memory 0000-0",
       2,
       "names no source",
       {{"TOLVERN.REP", kAbsent}}},
      {"report_in_missing_dir",
       "echo hello > in.txt",
       "$SCAN --report nodir/r.rep in.txt",
       1,
       "tolvern-scan: cannot open the report (Не могу открыть выходной файл): nodir/r.rep: No such "
       "file or directory\n",
       {{"nodir", kAbsent}}},
      {"report_is_a_directory",
       "echo hello > in.txt; mkdir out",
       "$SCAN --report out in.txt",
       1,
       "tolvern-scan: cannot open the report (Не могу открыть выходной файл): out: Is a "
       "directory\n",
       {}},
  };
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

// Pipes: a report pipe is opened once, so its reader gets the whole report; a source pipe and a
// report pipe wait for their other end; a memory image pipe without a writer reads as empty
// instead of waiting.
TEST_F(ScanShellTest, PipesNeitherHangNorLoseTheReport) {
  std::vector<ShellCase> cases = {
      {"image_pipe_no_writer",
       "mkfifo p",
       "$SCAN --memory-image p --memory 0-1 --report -",
       0,
       "",
       {},
       Cp("Поиск по сегментам 0 - 1") + "\r\n\r\n"},
      {"image_pipe_writer",
       "mkfifo p",
       "printf 'memory words' > p & $SCAN --memory-image p --memory 0-1 --report -",
       0,
       "",
       {},
       "memory words\r\n"},
      {"source_pipe_writer",
       "mkfifo p",
       "printf 'piped words' > p & $SCAN --report - p",
       0,
       "",
       {},
       Header("p") + "piped words\r\n"},
      // A writer that comes after the run has started is waited for, as cat waits for it.
      {"source_pipe_late_writer",
       "mkfifo p",
       "$SCAN --report r.rep p & s=$!; sleep 0.3; printf 'late words' > p; wait $s",
       0,
       "",
       {{"r.rep", Header("p") + "late words\r\n"}}},
      // Refused before the source is waited for.
      {"report_is_the_source_pipe",
       "mkfifo p",
       "$SCAN --report p p",
       2,
       "the report p is the source file itself",
       {}},
      {"report_pipe_late_reader",
       "printf 'hello world' > in.txt; mkfifo p",
       "$SCAN --report p in.txt & s=$!; sleep 0.3; cat p > got; wait $s",
       0,
       "",
       {{"got", Header("in.txt") + "hello world\r\n"}}},
  };
  // A report opened twice reaches a reader only when the second open comes before the reader
  // has seen the first one's end: a matter of timing, so the case is tried a few times.
  static const std::string kTries[] = {"report_pipe_1", "report_pipe_2", "report_pipe_3",
                                       "report_pipe_4", "report_pipe_5"};
  for (const std::string& name : kTries)
    cases.push_back({name.c_str(),
                     "printf 'hello world' > in.txt; mkfifo p",
                     "cat p > got & $SCAN --report p in.txt; r=$?; wait; exit $r",
                     0,
                     "",
                     {{"got", Header("in.txt") + "hello world\r\n"}}});
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

// Host paths resolve as the host resolves them, then reach the file through its DOS name.
TEST_F(ScanShellTest, HostPathsReachTheFileTheHostNames) {
  const ShellCase cases[] = {
      {"dotdot_after_link",
       "mkdir -p a/b; printf 'right file' > a/f.txt; printf 'wrong file' > f.txt; ln -s a/b l",
       "$SCAN --report - l/../f.txt",
       0,
       "",
       {},
       "right file\r\n"},
      {"dotdot_above_root",
       "printf 'found it' > in.txt",
       "$SCAN --report - \"/..$PWD/in.txt\"",
       0,
       "",
       {},
       "found it\r\n"},
      {"report_dotdot_after_link",
       "mkdir -p a/b; printf 'words' > in.txt; ln -s a/b l",
       "$SCAN --report l/../r.rep in.txt",
       0,
       "",
       {{"a/r.rep", Header("in.txt") + "words\r\n"}, {"r.rep", kAbsent}}},
      {"source_nul",
       "printf 'host nul file' > nul",
       "$SCAN --report - nul",
       0,
       "",
       {},
       "host nul file\r\n"},
      {"source_con",
       "printf 'host con file' > CON",
       "$SCAN --report - CON",
       0,
       "",
       {},
       "host con file\r\n"},
      {"missing_nul", "", "$SCAN --report - nul", 1, "tolvern-scan: 'nul': No such file\n", {}},
      // A name DOS cannot spell: '\' separates there.
      {"backslash_in_name",
       "printf 'back slash words' > 'a\\b.txt'; mkdir a; printf 'wrong file' > a/b.txt",
       "$SCAN --format report --report r.rep 'a\\b.txt' && $SCAN --format lines -f a/b.txt "
       "'a\\b.txt'",
       0,
       "",
       {{"r.rep", Header("a\\b.txt") + "back slash words\r\n"}},
       "a/b.txt: wrong file\na\\b.txt: back slash words\n"},
      {"dos_case_source",
       "printf 'by its DOS name' > data.txt",
       "$SCAN --report r.rep DATA.TXT",
       0,
       "",
       {{"r.rep", Header("DATA.TXT") + "by its DOS name\r\n"}}},
  };
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

// The host's reason for a failed write, control characters in names, and options that take no
// value or no empty one.
TEST_F(ScanShellTest, MessagesSayWhatHappened) {
  const ShellCase cases[] = {
      {"full_report",
       "echo hello > in.txt; ln -s \"$FULL\" full.rep",
       "$SCAN --report full.rep in.txt",
       1,
       "tolvern-scan: cannot write the report (Ошибка записи в выходной файл): full.rep: No space "
       "left on device\n",
       {}},
      {"full_stdout",
       "echo hello > in.txt",
       "$SCAN --report - in.txt >\"$FULL\"",
       1,
       "tolvern-scan: cannot write the report (Ошибка записи в выходной файл): standard output: No "
       "space left on device\n",
       {}},
      {"newline_in_name",
       "printf 'hello' > \"$(printf 'a\\nb')\"",
       "$SCAN --report r.rep \"$(printf 'a\\nb')\"",
       0,
       "",
       {{"r.rep", Header("a?b") + "hello\r\n"}}},
      {"tab_in_name",
       "printf 'hello' > \"$(printf 'a\\tb')\"",
       "$SCAN --report - \"$(printf 'a\\tb')\"",
       0,
       "",
       {},
       Header("a?b")},
      {"empty_name",
       "echo keep > r.rep",
       "$SCAN --report r.rep ''",
       1,
       "tolvern-scan: '': No such file\n",
       {{"r.rep", "keep\n"}}},
      // Found at the start, gone when its turn comes.
      {"later_source_gone",
       "printf 'gone soon' > gone.txt; mkfifo p",
       "{ rm gone.txt; printf 'piped words'; } > p & $SCAN --report - p gone.txt",
       1,
       "tolvern-scan: no source to read (Неоткуда читать): gone.txt: No such file or directory\n",
       {},
       "piped words\r\n"},
      {"help_value", "", "$SCAN --help=x", 2, "--help takes no value", {}},
      {"vector_path_forced",
       "printf 'hello world\\n' > in.txt",
       "for p in avx512 avx2 sse2 bytes ''; do TOLVERN_VECTOR_PATH=$p $SCAN --report - in.txt; "
       "done | sort | uniq -c | sed 's/^ *//'",
       0,
       "",
       {},
       "5 hello world"},
      {"vector_path_unknown",
       "echo hello > in.txt",
       "TOLVERN_VECTOR_PATH=sse5 $SCAN --report r.rep in.txt",
       2,
       "TOLVERN_VECTOR_PATH='sse5' names no vector path (use avx512, avx2, sse2 or bytes)",
       {{"r.rep", kAbsent}}},
      {"version_value", "", "$SCAN --version=2", 2, "--version takes no value", {}},
      {"empty_image",
       "",
       "$SCAN --memory-image '' --memory 1-1",
       2,
       "--memory-image: an empty file name",
       {{"TOLVERN.REP", kAbsent}}},
      {"image_is_a_directory",
       "mkdir d",
       "$SCAN --memory-image d --memory 1-1",
       1,
       "cannot read the memory image d: Is a directory",
       {{"TOLVERN.REP", kAbsent}}},
  };
  bool skipped = false;
  for (const ShellCase& c : cases) {
    if (AimsAtFullDevice(c) && !test_support::FullDeviceIsThere()) {
      skipped = true;
      continue;
    }
    Expect(c, RunCase(c));
  }
  if (skipped) GTEST_SKIP() << test_support::NoFullDevice();
}

// A source that passes the checks and still cannot be opened (a socket; the terminal of a run
// that has none) touches no report: the source is opened before the report is made or emptied.
TEST_F(ScanShellTest, ASourceThatCannotBeOpenedTouchesNoReport) {
  const std::string keep = "echo keep > keep.rep";
  const std::string no_device =
      "tolvern-scan: no source to read (Неоткуда читать): sock: No such device or address\n";
  const ShellCase cases[] = {
      {"socket_keep", keep, "$SCAN --report keep.rep sock", 1, no_device, {{"keep.rep", "keep\n"}}},
      {"socket_new", "", "$SCAN --report new.rep sock", 1, no_device, {{"new.rep", kAbsent}}},
      {"socket_default", "", "$SCAN sock", 1, no_device, {{"TOLVERN.REP", kAbsent}}},
      {"no_terminal",
       keep,
       "setsid -w $SCAN --report keep.rep /dev/tty",
       1,
       "tolvern-scan: no source to read (Неоткуда читать): /dev/tty: No such device or address\n",
       {{"keep.rep", "keep\n"}}},
  };
  for (const ShellCase& c : cases) {
    fs::create_directories(scratch_.path() / c.name);
    test_support::MakeSocket(scratch_.path() / c.name / "sock");
    Expect(c, RunCase(c));
  }
}

// Two runs writing one report at once: the second is refused before it empties anything, and
// the first's report is whole; while the first runs, the old report is there as it was. The
// first reads a pipe whose writer gives it more than the pipe holds (so that the run has
// started when the writer is done) and then waits for the word to go on; the second runs while
// it waits.
TEST_F(ScanShellTest, ASecondRunWritingTheSameReportIsRefused) {
  const std::string first_writer =
      "{ head -c 1000000 /dev/zero | tr '\\0' a; echo; : > written; read x < go; "
      "printf 'the end'; } > p &\n";
  const std::string while_first_writes =
      "until [ -e written ]; do sleep 0.01; done; if [ -e r.rep ]; then cp r.rep during; fi\n";
  const ShellCase cases[] = {
      {"locked",
       "printf 'second words' > in.txt; echo old > r.rep; mkfifo p go",
       first_writer + "$SCAN --report r.rep p & first=$!\n" + while_first_writes +
           "$SCAN --report r.rep in.txt; second=$?\n"
           "echo go > go; wait $first; exit $(($? * 10 + second))",
       2,
       "the report r.rep is being written by another run",
       {{"during", "old\n"}}},
      // Both start on a report not there yet, and wait for their sources; the first is made
      // while the second waits.
      {"locked_new",
       "mkfifo p p2 go",
       "$SCAN --report r.rep p & first=$!\n"
       "$SCAN --report r.rep p2 & second=$!\n"
       "sleep 0.3\n" +
           first_writer + while_first_writes +
           // In a subshell: the second run may be refused and gone before the words are
           // written, and the pipe's signal must not end the script.
           "(printf 'second words' > p2); wait $second; second=$?\n"
           "echo go > go; wait $first; exit $(($? * 10 + second))",
       2,
       "the report r.rep is being written by another run",
       {{"during", kAbsent}}},
  };
  for (const ShellCase& c : cases) {
    Expect(c, RunCase(c));
    const std::string report = ReadHostFile(scratch_.path() / c.name / "r.rep");
    const std::string whole = Header("p") + std::string(1000000, 'a') + "\r\nthe end\r\n";
    EXPECT_EQ(report.size(), whole.size()) << c.name;
    EXPECT_TRUE(report == whole) << c.name << ": the first run's report is not whole";
  }
}

// Limits of the host are failures with the host's reason: a report past the file-size limit
// ends nothing but the run, and a link loop is not a missing file.
TEST_F(ScanShellTest, HostLimitsAreFailuresWithTheirReasons) {
  const std::string big = "head -c 400000 /dev/zero | tr '\\0' a > big.txt";
  const ShellCase cases[] = {
      {"file_size_limit",
       big,
       "ulimit -f 64; $SCAN --report r.rep big.txt",
       1,
       "tolvern-scan: cannot write the report (Ошибка записи в выходной файл): r.rep: File too "
       "large\n",
       {}},
      {"file_size_limit_stdout",
       big,
       "ulimit -f 64; $SCAN --report - big.txt >r.rep",
       1,
       "tolvern-scan: cannot write the report (Ошибка записи в выходной файл): standard output: "
       "File too large\n",
       {}},
      {"report_link_loop",
       "echo hello > in.txt; ln -s loop.rep loop.rep",
       "$SCAN --report loop.rep in.txt",
       1,
       "tolvern-scan: cannot open the report (Не могу открыть выходной файл): loop.rep: Too many "
       "levels of symbolic links\n",
       {}},
      {"source_read_error",
       "",
       "$SCAN --report r.rep /proc/self/mem",
       1,
       "tolvern-scan: cannot read the source (Ошибка чтения входного файла): /proc/self/mem: "
       "Input/output error\n",
       {}},
  };
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

constexpr const char* kNoTerminal = "<no pseudo-terminal>";

// Standard error as a terminal: what the run shows there, read through a pseudo-terminal.
std::string OnTerminal(const fs::path& dir, const std::string& command) {
  const test_support::TerminalRun run = test_support::RunOnTerminal(
      {"/bin/sh", "-c", "export SCAN='" TOLVERN_SCAN_PATH " --format report'; " + command}, dir);
  return run.started ? run.seen : kNoTerminal;
}

// A standard stream the shell closed is no place for the report: the messages of a later source
// would go into it. Closed standard input or output is still told as closed when it is used.
TEST_F(ScanShellTest, AClosedStandardStreamIsNeverTheReport) {
  // A report with a second link is written in place (no file replaces it), so what reaches it
  // shows whether it took a standard descriptor: the second source's failure is told on
  // standard error, which would land in it.
  const std::string a_only = "printf 'Hello world\\n' > a.txt";
  const std::string a = a_only + "; : > out.rep; ln out.rep twin.rep";
  const std::string report = Header("a.txt") + "Hello world\r\n" + Header("/proc/self/mem");
  const ShellCase cases[] = {
      {"errors_closed",
       a,
       "$SCAN --report out.rep a.txt /proc/self/mem 2>&-",
       1,
       "",
       {{"out.rep", report}}},
      {"input_and_errors_closed",
       a,
       "$SCAN --report out.rep a.txt /proc/self/mem 0<&- 2>&-",
       1,
       "",
       {{"out.rep", report}}},
      {"all_closed",
       a,
       "$SCAN --report out.rep a.txt /proc/self/mem 0<&- 1>&- 2>&-",
       1,
       "",
       {{"out.rep", report}}},
      {"output_closed_for_the_report",
       a_only,
       "$SCAN --report - a.txt 1>&-",
       1,
       "standard output: Bad file descriptor\n",
       {}},
      {"input_closed_for_the_source",
       a_only,
       "$SCAN --report out.rep - 0<&-",
       1,
       "tolvern-scan: no source to read (Неоткуда читать): -: Bad file descriptor\n",
       {{"out.rep", kAbsent}}},
  };
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

// Where the progress line of `seen` was erased: a carriage return, blanks, another; npos when
// it never was.
std::size_t ErasedAt(const std::string& seen, std::size_t from = 0) {
  for (std::size_t at = seen.find('\r', from); at != std::string::npos;
       at = seen.find('\r', at + 1)) {
    const std::size_t end = seen.find_first_not_of(' ', at + 1);
    if (end != std::string::npos && end > at + 1 && seen[end] == '\r') return end + 1;
  }
  return std::string::npos;
}

// Progress only where it helps: nothing for a run of less than a second; past that, a bar (or
// the bytes read, when the size is unknown) that is erased when the source is done; and never
// over the terminal standard input is typed into.
TEST_F(ScanShellTest, ProgressShowsOnlyOnALongRunAndLeavesNothingBehind) {
  const fs::path dir = scratch_.path() / "terminal";
  fs::create_directories(dir);
  test_support::WriteHostFile(dir / "in.txt", std::string(5000, 'a'));
  const std::string quick = OnTerminal(dir, "$SCAN --report r.rep in.txt");
  if (quick == kNoTerminal) GTEST_SKIP() << quick;
  EXPECT_EQ(quick, "");
  EXPECT_EQ(OnTerminal(dir, "$SCAN --report m.rep --memory 0-FFF"), "");

  // A pipe whose writer comes after a second and a half makes the run long: its bytes read are
  // shown, then the bar of the file after it, each erased.
  ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0);
  const std::string slow = OnTerminal(
      dir, "(sleep 1.5; head -c 5000 /dev/zero | tr '\\0' a > p) & $SCAN --report r.rep p in.txt");
  EXPECT_NE(slow.find("bytes read"), std::string::npos) << slow;
  const std::size_t pipe_erased = ErasedAt(slow);
  ASSERT_NE(pipe_erased, std::string::npos) << slow;
  const std::size_t bar = slow.find("] ", pipe_erased);
  EXPECT_NE(bar, std::string::npos) << slow;
  const std::size_t bar_erased = ErasedAt(slow, bar);
  EXPECT_EQ(bar_erased, slow.size()) << slow;
  EXPECT_TRUE(ReadHostFile(dir / "r.rep") == Header("p") + std::string(5000, 'a') + "\r\n" +
                                                 Header("in.txt") + std::string(5000, 'a') +
                                                 "\r\n");

  // Standard input typed on that terminal after the run's first second: the text is as it was
  // typed, with no progress after the pipe's.
  const test_support::TerminalRun typed = test_support::RunOnTerminal(
      {"/bin/sh", "-c",
       "export SCAN='" TOLVERN_SCAN_PATH "'; (sleep 1.2; printf 'piped words' > p) & "
       "$SCAN --format lines p - > out.txt"},
      dir, 20, {"typed words\n\x04", std::chrono::milliseconds(2500)});
  ASSERT_EQ(typed.exit_code, 0) << typed.seen;
  const std::size_t typed_erased = ErasedAt(typed.seen);
  ASSERT_NE(typed_erased, std::string::npos) << typed.seen;
  EXPECT_EQ(typed.seen.find("bytes read", typed_erased), std::string::npos) << typed.seen;
  EXPECT_NE(typed.seen.find("typed words", typed_erased), std::string::npos) << typed.seen;
  EXPECT_EQ(ReadHostFile(dir / "out.txt"), "piped words\ntyped words\n");
}

}  // namespace

// Several sources are read in order into one output, each with its own header in the report
// (so the report is the single reports put together); "-", or no source at all, is standard
// input; and every rule that keeps a source from being overwritten holds for each of them.
TEST_F(ScanShellTest, SeveralSourcesAndStandardInput) {
  const std::string two = "printf 'alpha beta' > a; printf 'gamma delta' > b; echo keep > r.rep";
  const std::string both = Header("a") + "alpha beta\r\n" + Header("b") + "gamma delta\r\n";
  const ShellCase cases[] = {
      {"two_files", two, "$SCAN --format report --report r.rep a b", 0, "", {{"r.rep", both}}},
      {"the_single_reports_together",
       two,
       "$SCAN --format report --report ra a && $SCAN --format report --report rb b && $SCAN "
       "--format report --report r.rep a b && cat ra rb | "
       "cmp - r.rep",
       0,
       "",
       {{"r.rep", both}}},
      {"no_source_is_standard_input",
       "",
       "printf 'from the pipe' | $SCAN --format report --report -",
       0,
       "",
       {},
       Header("CON") + "from the pipe\r\n"},
      {"dash_between_files",
       two,
       "printf 'piped words' | $SCAN --format lines a - b",
       0,
       "",
       {},
       "alpha beta\npiped words\ngamma delta\n"},
      {"standard_input_a_file", two, "$SCAN --format lines - < b", 0, "", {}, "gamma delta\n"},
      {"standard_input_closed",
       two,
       "$SCAN --format report --report r.rep <&-",
       1,
       "tolvern-scan: no source to read (Неоткуда читать): -: Bad file descriptor\n",
       {{"r.rep", "keep\n"}}},
      {"standard_input_a_directory",
       two,
       "$SCAN --format report --report r.rep < .",
       1,
       "tolvern-scan: no source to read (Неоткуда читать): -: Is a directory\n",
       {{"r.rep", "keep\n"}}},
      {"report_is_the_second_source",
       two,
       "$SCAN --format report --report ./b a b",
       2,
       "the report ./b is the source file itself (b",
       {{"b", "gamma delta"}}},
      {"report_is_standard_input",
       two,
       "$SCAN --format report --report b a - < b",
       2,
       "the report b is the source file itself (-)",
       {{"b", "gamma delta"}}},
      {"standard_output_is_a_source",
       two,
       "$SCAN --format lines a b >> b",
       2,
       "standard output is the source file itself (b)",
       {{"b", "gamma delta"}}},
      // As strings does: a source that cannot be found is told in its turn, the rest are read
      // (into standard output as they come; a report file only replaces the old one when the
      // run succeeds).
      {"a_missing_source_is_told_and_the_rest_read",
       two + "; mkdir d",
       "$SCAN --format report --report r.rep nosuch a d b",
       1,
       "tolvern-scan: 'nosuch': No such file\ntolvern-scan: Warning: 'd' is a directory\n",
       {{"r.rep", "keep\n"}}},  // the run failed: the old report stays
      {"missing_sources_in_lines",
       two,
       "$SCAN --format lines -f a nosuch b x/y",
       1,
       "tolvern-scan: 'nosuch': No such file\ntolvern-scan: 'x/y': No such file\n",
       {},
       "a: alpha beta\nb: gamma delta\n"},
      // Not there when the run starts, so not read when the report takes its name.
      {"a_missing_source_named_as_the_report",
       two,
       "$SCAN --format report --report new.rep a new.rep",
       1,
       "tolvern-scan: 'new.rep': No such file\n",
       {{"new.rep", kAbsent}}},
  };
  for (const ShellCase& c : cases) Expect(c, RunCase(c));
}

// A source found but not opened once the output is made (a socket) is told, and the run goes
// on with the next, ending in failure, as shell tools do.
TEST_F(ScanShellTest, ALaterSourceThatCannotBeOpenedIsToldAndSkipped) {
  const ShellCase c{"later_socket",
                    "printf 'alpha beta' > a; printf 'gamma delta' > b",
                    "$SCAN --report - a sock b",
                    1,
                    "tolvern-scan: no source to read (Неоткуда читать): sock: No such device or "
                    "address\n",
                    {},
                    Header("a") + "alpha beta\r\n" + Header("b") + "gamma delta\r\n"};
  fs::create_directories(scratch_.path() / c.name);
  test_support::MakeSocket(scratch_.path() / c.name / "sock");
  Expect(c, RunCase(c));
}

// Standard input that is a file is consumed as cat consumes it, however many jobs read it: the
// next reader of the shell's descriptor finds nothing left.
TEST_F(ScanShellTest, StandardInputAFileIsLeftAtItsEndWhateverTheJobs) {
  const std::string big =
      "i=0; while [ $i -lt 200000 ]; do echo \"line number $i\"; i=$((i + 1)); done > big.txt";
  const char* const forms[] = {"--jobs 1", "--jobs 8",
                               "--jobs 8 --range 100:", "--jobs 1 --range 0:10"};
  for (const char* const& options : forms) {
    const std::string name = "stdin_" + std::to_string(&options - forms);
    const ShellCase c{name.c_str(),
                      big,
                      "{ $SCAN " + std::string(options) +
                          " --format lines -n 4 - | wc -l > first; $SCAN --format lines - | wc -l "
                          "> second; cat | wc -c > rest; } < big.txt",
                      0,
                      "",
                      {{"second", "0\n"}, {"rest", "0\n"}}};
    Expect(c, RunCase(c));
    EXPECT_NE(ReadHostFile(scratch_.path() / c.name / "first"), "0\n") << options;
  }
}
