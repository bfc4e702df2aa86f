// tolvern-scan called as GNU strings is called, against strings itself: one table of option sets
// (tests/tools/strings_cases.h), each over the mixed fixtures (TAB, '/', '`', CR LF, UTF-16 and
// UTF-32 text, UTF-8, high bytes, a missing file, a directory, a path through a file) and
// programs of the system, and over standard input. Standard output must be the same byte for
// byte, every message strings writes about a file the same after the program's name, and the
// exit status the same, but 2 where strings refuses the command line (it exits 1). The tool's
// own options that change nothing of this, and its names for strings' encodings, go along;
// JSON Lines must hold the strings and offsets strings finds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/common/strings_reference.h"
#include "tests/common/terminal_run.h"
#include "tests/common/unprivileged.h"
#include "tests/tools/strings_cases.h"

namespace {

namespace fs = std::filesystem;

using test_support::ReadHostFile;
using test_support::WriteHostFile;
using Args = std::vector<std::string>;

constexpr const char* kStrings = "/usr/bin/strings";

using Outcome = strings_cases::ProgramRun;
using strings_cases::Joined;

// The messages of a run, each without the program's name that begins it.
std::string Messages(const std::string& err, const std::string& program) {
  std::string messages;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(at, end - at);
    if (line.rfind(program + ": ", 0) == 0) line.erase(0, program.size() + 2);
    messages += line + "\n";
    at = end + 1;
  }
  return messages;
}

// Where two outputs part, for a failure's message.
std::string Parting(const std::string& ours, const std::string& theirs) {
  return strings_cases::WhereTheyPart(ours, "ours", theirs, "strings");
}

class ScanAsStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kStrings, X_OK) != 0) GTEST_SKIP() << "GNU strings is not installed";
    const std::string other = strings_cases::OtherThanStrings240(Exec(kStrings, {"--version"}).out);
    if (!other.empty())
      GTEST_SKIP() << "tolvern-scan stands in for GNU strings 2.40, not for " + other;
    strings_cases::WriteFixtures(dir());
    WriteHostFile(dir() / "loop.opts", "-f @loop.opts");
    // strings 2.40 itself crashes under -U on many programs (bash, tar, perl here): two more
    // programs it reads whole in every mode go beside the fixtures' two.
    for (const char* program :
         {"/usr/bin/strings", "/usr/bin/find", "/usr/bin/tar", "/usr/bin/bash", "/usr/bin/perl"}) {
      if (programs_.size() == 2) break;
      bool whole = access(program, R_OK) == 0;
      for (const char* mode : {"-Ux", "-Ui", "-Ul"})
        whole = whole && Exec(kStrings, {mode, "-n1", "-w", program}).exit_status == 0;
      if (whole) programs_.push_back(program);
    }
    if (programs_.size() < 2) GTEST_SKIP() << "strings -U crashes on every program tried here";
  }

  const fs::path& dir() const { return scratch_.path(); }

  // PROGRAM ARGS in the scratch directory under the C locale, standard input `input` there,
  // after `in_front` (a command that runs it).
  Outcome Exec(const std::string& program, const Args& args, const std::string& input = "",
               const Args& in_front = {}) {
    return strings_cases::RunInDirectory(dir(), program, args, input, in_front, 60);
  }

  // The fixtures (with two programs of their own) and the programs.
  Args Operands() const {
    Args operands = strings_cases::FixtureOperands();
    operands.insert(operands.end(), programs_.begin(), programs_.end());
    return operands;
  }

  // strings `theirs` and tolvern-scan `ours`: the same output and messages, and the same exit
  // status unless strings refused the command line.
  void ExpectSame(const Args& theirs, const Args& ours, bool refused, const std::string& input,
                  const std::string& what, const Args& in_front = {}) {
    const Outcome strings = Exec(kStrings, theirs, input, in_front);
    const Outcome scan = Exec(scan_, ours, input, in_front);
    ++runs_;
    EXPECT_TRUE(scan.out == strings.out) << what << ": " << Parting(scan.out, strings.out);
    if (refused) {
      EXPECT_EQ(strings.exit_status, 1) << what;
      EXPECT_EQ(scan.exit_status, 2) << what << "\n" << scan.err;
      return;
    }
    EXPECT_EQ(scan.exit_status, strings.exit_status) << what << "\n" << scan.err;
    EXPECT_EQ(Messages(scan.err, "tolvern-scan"), Messages(strings.err, kStrings)) << what;
  }

  test_support::ScratchDir scratch_{"scan-as-strings"};
  std::string scan_ = TOLVERN_SCAN_PATH;  // or a copy that another user may run
  Args programs_;
  int runs_ = 0;
};

// The tool's own options that leave strings' output as it is, one for each option set in turn.
const Args kUnchanging[] = {
    {},
    {"--format=lines"},
    {"-j", "3"},
    {"--output-encoding=cp866"},
    {"--classes=printable"},
    {"--range=0:"},
    {"--jobs=1", "--report=-"},
};

TEST_F(ScanAsStrings, EveryOptionSetWritesWhatStringsWrites) {
  std::size_t turn = 0;
  for (const strings_cases::OptionSet& set : strings_cases::kOptionSets) {
    const bool refused = strings_reference::RefusedOptions(set.options).has_value();
    const Args& unchanging = kUnchanging[turn++ % std::size(kUnchanging)];
    Args args = set.after_operands ? Operands() : set.args;
    const Args rest = set.after_operands ? set.args : Operands();
    args.insert(args.end(), rest.begin(), rest.end());
    Args ours = unchanging;
    ours.insert(ours.end(), args.begin(), args.end());
    ExpectSame(args, ours, refused, "", Joined(ours) + " FILES");
    if (set.after_operands) continue;  // with no operand to follow they would be all there is
    ours = unchanging;
    ours.insert(ours.end(), set.args.begin(), set.args.end());
    ExpectSame(set.args, ours, refused, "all.bin", Joined(ours) + " <all.bin");
  }
  RecordProperty("runs", runs_);
}

// What strings refuses on its command line, tolvern-scan refuses too, with nothing on standard
// output; strings exits 1, tolvern-scan 2, as for every bad option.
TEST_F(ScanAsStrings, RefusesWhatStringsRefuses) {
  const Args refusals[] = {
      {"-n", "abc", "ascii.bin"},
      {"-n", "4 ", "ascii.bin"},
      {"-n", "08", "ascii.bin"},
      {"-U", "show", "ascii.bin"},
      {"--unicode=esc", "ascii.bin"},
      {"-q", "ascii.bin"},
      {"-fq", "ascii.bin"},
      {"--colour", "ascii.bin"},
      {"--=x", "ascii.bin"},
      {"ascii.bin", "-n"},
      {"ascii.bin", "--radix"},
      {"--all=yes", "ascii.bin"},
      {"-e", "ll", "-U", "x", "ascii.bin"},
      {"-e", "", "ascii.bin"},
      {"-t", "xx", "-U", "q", "ascii.bin"},
      {"-U", "q", "-t", "xx", "ascii.bin"},
      {"-n", "0", "-e", "q", "ascii.bin"},
      {"-3f", "ascii.bin"},
      {"-f3", "ascii.bin"},
      {"ascii.bin", "-3"},
      {"-0", "ascii.bin"},
      {"@folder", "ascii.bin"},
      {"@loop.opts", "ascii.bin"},
  };
  for (const Args& args : refusals) ExpectSame(args, args, true, "", Joined(args));
  // And what it does not refuse, even where it looks wrong.
  const Args accepted[] = {
      {"-e", "q", "-U", "e", "utf8.bin"},
      {"-n", "0", "-5", "ascii.bin"},
      {"-n", "", "-2", "ascii.bin"},
      {"-3f", "-4", "ascii.bin"},
      {"--", "-n"},
      {"@absent.opts", "ascii.bin"},
      {"--by=3", "--e=S", "--ra", "x", "--o=|", "--p", "--in", "--u", "d", "all.bin"},
  };
  for (const Args& args : accepted) ExpectSame(args, args, false, "", Joined(args));
}

// With POSIXLY_CORRECT the options end at the first file, for both.
TEST_F(ScanAsStrings, PosixlyCorrectEndsTheOptionsAtTheFirstFile) {
  const Args posix = {"/usr/bin/env", "POSIXLY_CORRECT=1"};
  for (const Args& args :
       {Args{"-f", "ascii.bin", "-n", "3", "wide.bin"}, Args{"-tx", "--", "utf8.bin", "-e", "l"}})
    ExpectSame(args, args, false, "", Joined(args), posix);
}

// The tool's names for strings' encodings and classes are strings' own letters and -w.
TEST_F(ScanAsStrings, TheToolsNamesAreStringsOwn) {
  struct Case {
    Args theirs, ours;
  };
  const Case cases[] = {
      {{"-e", "s"}, {"-e", "ascii"}},
      {{"-eS", "-n", "6"}, {"--encoding=8bit", "--min=6"}},
      {{"-el", "-tx"}, {"-e", "ascii16le", "-tx"}},
      {{"-eb", "-f"}, {"--encoding", "ascii16be", "-f"}},
      {{"-eL", "-td"}, {"-e", "ascii32le", "--radix", "d"}},
      {{"-eB", "-w"}, {"-e", "ascii32be", "--classes=printable,whitespace"}},
      {{"-w", "-n", "2"}, {"--classes=96", "--min", "2"}},
      {{"-a", "-s", ""}, {"--format", "lines", "--output-separator="}},
  };
  for (const Case& c : cases) {
    Args theirs = c.theirs, ours = c.ours;
    for (const std::string& operand : Operands()) {
      theirs.push_back(operand);
      ours.push_back(operand);
    }
    ExpectSame(theirs, ours, false, "", Joined(ours));
  }
}

// A string's text as JSON Lines writes it: '"', '\' and control characters escaped, and the
// bytes above 7Fh of strings' own encodings, which are no text of a known encoding.
std::string JsonText(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string json;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (b < 0x20 || b >= 0x7F) {
      json += "\\u00";
      json += kHex[b >> 4];
      json += kHex[b & 15];
    } else {
      json += c;
    }
  }
  return json;
}

// JSON Lines hold the strings strings finds, at the offsets it gives them: each of strings'
// letters, with its whitespace and without, file by file.
TEST_F(ScanAsStrings, JsonLinesHoldWhatStringsFinds) {
  struct Letter {
    char letter;
    const char* name;
  };
  const Letter letters[] = {{'s', "ascii"},     {'S', "8bit"},      {'l', "ascii16le"},
                            {'b', "ascii16be"}, {'L', "ascii32le"}, {'B', "ascii32be"}};
  Args files = {"ascii.bin", "wide.bin", "utf8.bin", "high.bin", "all.bin"};
  files.insert(files.end(), programs_.begin(), programs_.end());
  for (const Letter& l : letters) {
    for (const bool whitespace : {false, true}) {
      for (const std::string& file : files) {
        const std::string what = std::string("-e ") + l.letter + (whitespace ? " -w " : " ") + file;
        // A separator no string can hold keeps strings' records apart.
        Args theirs = {"-td", "-s", "\x01", std::string("-e") + l.letter, file};
        Args ours = {"--format=json", std::string("-e") + l.letter, file};
        if (whitespace) {
          theirs.insert(theirs.begin(), "-w");
          ours.insert(ours.begin(), "-w");
        }
        const Outcome strings = Exec(kStrings, theirs);
        const Outcome scan = Exec(TOLVERN_SCAN_PATH, ours);
        ++runs_;
        ASSERT_EQ(strings.exit_status, 0) << what;
        EXPECT_EQ(scan.exit_status, 0) << what << "\n" << scan.err;
        std::string want;
        std::size_t at = 0;
        while (at < strings.out.size()) {
          const std::size_t end = strings.out.find('\x01', at);
          const std::string record = strings.out.substr(at, end - at);
          const std::size_t space = record.find_first_not_of(' ');
          const std::size_t digits_end = record.find(' ', space);
          want += "{\"source\":\"" + file +
                  "\",\"offset\":" + record.substr(space, digits_end - space) + ",\"encoding\":\"" +
                  l.name + "\",\"text\":\"" + JsonText(record.substr(digits_end + 1)) + "\"}\n";
          at = end + 1;
        }
        EXPECT_TRUE(scan.out == want) << what << ": " << Parting(scan.out, want);
      }
    }
  }
}

// A file that may not be read, and one in a directory that may not be searched, among readable
// ones, as a user whom permissions stop.
TEST_F(ScanAsStrings, ReportsUnreadableFilesAsStringsDoes) {
  scan_ = test_support::ProgramForNobody(TOLVERN_SCAN_PATH, dir());
  if (scan_.empty()) GTEST_SKIP() << "cannot run " << TOLVERN_SCAN_PATH << " as nobody here";
  const std::string why = test_support::WhyNotUnprivileged(dir(), {kStrings, scan_});
  if (!why.empty()) GTEST_SKIP() << why;
  WriteHostFile(dir() / "locked.bin", "locked away");
  fs::permissions(dir() / "locked.bin", fs::perms::owner_read);
  fs::create_directory(dir() / "closed");
  WriteHostFile(dir() / "closed" / "inner.bin", "behind a closed door");
  fs::permissions(dir() / "closed", fs::perms::owner_all);
  const Args nobody = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  for (const Args& args : {Args{"-f", "ascii.bin", "locked.bin", "closed/inner.bin", "utf8.bin"},
                           Args{"-Ux", "locked.bin", "ascii.bin", "closed/inner.bin"}})
    ExpectSame(args, args, false, "", Joined(args), nobody);
}

// -U highlight colours its escapes on a terminal, as strings does there.
TEST_F(ScanAsStrings, HighlightsOnATerminalAsStringsDoes) {
  for (const Args& args : {Args{"-U", "h", "-n", "2", "-f", "-tx", "utf8.bin", "all.bin"},
                           Args{"--unicode=highlight", "-w", "utf8.bin"}}) {
    Args theirs = {kStrings}, ours = {TOLVERN_SCAN_PATH};
    theirs.insert(theirs.end(), args.begin(), args.end());
    ours.insert(ours.end(), args.begin(), args.end());
    const test_support::TerminalRun strings = test_support::RunOnTerminal(theirs, dir());
    if (!strings.started) GTEST_SKIP() << "no pseudo-terminal";
    const test_support::TerminalRun scan = test_support::RunOnTerminal(ours, dir());
    EXPECT_EQ(scan.exit_code, strings.exit_code) << Joined(args);
    EXPECT_NE(strings.seen.find("\033[31;47m"), std::string::npos);
    EXPECT_TRUE(scan.seen == strings.seen)
        << Joined(args) << ": " << Parting(scan.seen, strings.seen);
  }
}

}  // namespace
