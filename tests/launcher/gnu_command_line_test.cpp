// A table read as getopt_long reads a command line, on a table of its own shaped as a tool
// that stands in for another: grouped letters, abbreviations and the rows that claim them,
// the digits option, operands among the options, POSIXLY_CORRECT, @FILE, and the refusals.
#include "launcher/gnu_command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/launcher/option_forms.h"

namespace {

// The table below writes what it reads into this struct, and the tests compare it with what they
// expect. ReadArgs fills a fresh one for each command line, through the setters of kRows and the
// operand handler of kTable. The expected values are written with designated initializers, so a
// field a case leaves out must still hold its default after reading, which also catches an option
// that sets something it should not.
struct Sample {
  bool all = false;
  bool names = false;
  // Several rows can share one field: --bytes and --min both write min, and -o writes radix just
  // as --radix does.
  std::string min = {}, radix = {}, report = {}, range = {}, separator = {}, encoding = {},
              memory = {}, digits = {};
  // Counts the setter's calls, because digits alone keeps only the last value: "-3 -n 8 -50"
  // leaves "50" here after two calls.
  int digits_calls = 0;
  bool help = false;
  std::vector<std::string> operands = {};
};

// Setter for a row with a value, made for one string field through the member pointer. The value
// "bad" stands for one a tool would refuse: the field stays as it was, and the text in why ends up
// after the option's name, as in "--bytes: not bad".
template <std::string Sample::*kField>
bool Take(Sample& s, const std::string& v, std::string& why) {
  if (v == "bad") {
    why = "not bad";
    return false;
  }
  s.*kField = v;
  return true;
}

using Row = launcher::OptionRow<Sample>;

// Rows that claim their abbreviations (the other tool's) beside rows of the tool's own.
constexpr Row kRows[] = {
    {.long_name = "--all",
     .short_name = 'a',
     .set = launcher::SetFlag<&Sample::all>,
     .claims_abbreviations = true},
    {.long_name = "--bytes",
     .short_name = 'n',
     .value_name = "N",
     .set = Take<&Sample::min>,
     .claims_abbreviations = true},
    {.long_name = "--min", .value_name = "N", .set = Take<&Sample::min>},
    {.long_name = "--memory", .value_name = "RANGE", .set = Take<&Sample::memory>},
    {.value_name = "N",
     .set =
         [](Sample& s, const std::string& v, std::string&) {
           // Overwrites rather than appends, so the last digits option wins. The text may be a
           // whole argument such as "-3f", not only digits.
           s.digits = v;
           ++s.digits_calls;
           return true;
         },
     .digits = true},
    {.long_name = "--print-file-name",
     .short_name = 'f',
     .set = launcher::SetFlag<&Sample::names>,
     .claims_abbreviations = true},
    {.long_name = "--radix",
     .short_name = 't',
     .value_name = "X",
     .set = Take<&Sample::radix>,
     .claims_abbreviations = true},
    {.long_name = "--report", .value_name = "FILE", .set = Take<&Sample::report>},
    {.long_name = "--range", .value_name = "A:B", .set = Take<&Sample::range>},
    {.short_name = 'o',
     .set =
         [](Sample& s, const std::string&, std::string&) {
           // This row takes no value, so the value parameter is ignored and a fixed one is stored.
           // In "-ftx -ao" radix is first "x" and then "o", which shows that options are applied
           // in the order given.
           s.radix = std::string(1, 'o');
           return true;
         }},
    {.long_name = "--output-separator",
     .short_name = 's',
     .value_name = "SEP",
     .set = Take<&Sample::separator>,
     .claims_abbreviations = true},
    {.long_name = "--output-encoding", .value_name = "ENC", .set = Take<&Sample::encoding>},
    {.long_name = "--help",
     .short_name = 'h',
     .set = launcher::SetFlag<&Sample::help>,
     .ends_reading = true,
     .claims_abbreviations = true},
};

// Operands are accepted unconditionally and kept in the order they are met, so a refusal in these
// tests comes from an option or an options file.
constexpr launcher::OptionTable<Sample> kTable{
    kRows, [](Sample& s, const std::string& operand, std::string&) {
      s.operands.push_back(operand);
      return true;
    }};

struct Read {
  bool ok;
  Sample sample;
  std::string error;
};

// The strings moved into argv live until the return, and Sample holds its own copies, so the
// result can outlive them. On a refusal ok is false and error holds the message.
Read ReadArgs(std::vector<std::string> args) {
  test_support::Argv argv(std::move(args));
  Read r;
  r.ok = launcher::ReadGnuCommandLine(argv.argc(), argv.argv(), kTable, r.sample, r.error);
  return r;
}

using Strings = std::vector<std::string>;

TEST(GnuCommandLine, ReadsAsGetoptLongReads) {
  struct Case {
    Strings args;
    Sample want;
  };
  // In "-n3" the 3 is the value of -n, so the digits setter is not called; in "-f3" the letter f
  // takes no value, so the 3 reaches the digits row with the whole argument. In "-3 -n 8 -50" the
  // 8 is a value and not an operand, so "-50" still gives plain "50", while in "x -3" the operand
  // comes first and the dash stays.
  const Case cases[] = {
      // Grouped letters: a letter with a value takes the rest, or the next argument.
      {{"-fn4", "x"}, {.names = true, .min = "4", .operands = {"x"}}},
      {{"-an", "4"}, {.all = true, .min = "4"}},
      {{"-ftx", "-ao"}, {.all = true, .names = true, .radix = "o"}},
      // Operands anywhere until "--"; "-" is one.
      {{"x", "-n", "3", "-", "y"}, {.min = "3", .operands = {"x", "-", "y"}}},
      {{"-f", "--", "-n", "3"}, {.names = true, .operands = {"-n", "3"}}},
      // A value is the next argument whatever it looks like.
      {{"-s", "-x"}, {.separator = "-x"}},
      {{"--output-separator", "--"}, {.separator = "--"}},
      {{"-s", ""}, {.separator = ""}},
      // Abbreviations: any prefix naming one row; one that claims it beats the tool's own.
      {{"--b=4", "--p"}, {.names = true, .min = "4"}},
      {{"--mi", "4"}, {.min = "4"}},
      {{"--r", "x"}, {.radix = "x"}},
      {{"--ra=x"}, {.radix = "x"}},
      {{"--ran=1:2", "--re", "r"}, {.report = "r", .range = "1:2"}},
      {{"--o", ":"}, {.separator = ":"}},
      {{"--output=x"}, {.separator = "x"}},
      {{"--output-e=cp866"}, {.encoding = "cp866"}},
      {{"--memory=1-2"}, {.memory = "1-2"}},
      // The digits option: the digits of an argument of their own before every operand, the
      // argument as given otherwise; the last one counts.
      {{"-3"}, {.digits = "3", .digits_calls = 1}},
      {{"-12", "x"}, {.digits = "12", .digits_calls = 1, .operands = {"x"}}},
      {{"-3", "-n", "8", "-50"}, {.min = "8", .digits = "50", .digits_calls = 2}},
      {{"-3f"}, {.names = true, .digits = "-3f", .digits_calls = 1}},
      {{"-f3"}, {.names = true, .digits = "-f3", .digits_calls = 1}},
      {{"-3n", "5"}, {.min = "5", .digits = "-3n", .digits_calls = 1}},
      {{"x", "-3"}, {.digits = "-3", .digits_calls = 1, .operands = {"x"}}},
      {{"-n3"}, {.min = "3"}},
      // Help answers at once, in a group too.
      {{"-fh", "--bogus"}, {.names = true, .help = true}},
  };
  // The fields are compared one by one, so a failure names the field that differs. A field added
  // to Sample needs its own line here, or a wrong value in it goes unnoticed.
  for (const Case& c : cases) {
    std::string args;
    // The quotes keep an empty argument visible in the trace, as in the case of -s with "".
    for (const std::string& a : c.args) args += " '" + a + "'";
    SCOPED_TRACE(args);
    const Read r = ReadArgs(c.args);
    // A refused command line ends the whole test here, since ASSERT returns from it; the field
    // checks below let the later cases run.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.sample.all, c.want.all);
    EXPECT_EQ(r.sample.names, c.want.names);
    EXPECT_EQ(r.sample.min, c.want.min);
    EXPECT_EQ(r.sample.radix, c.want.radix);
    EXPECT_EQ(r.sample.report, c.want.report);
    EXPECT_EQ(r.sample.range, c.want.range);
    EXPECT_EQ(r.sample.separator, c.want.separator);
    EXPECT_EQ(r.sample.encoding, c.want.encoding);
    EXPECT_EQ(r.sample.memory, c.want.memory);
    EXPECT_EQ(r.sample.digits, c.want.digits);
    EXPECT_EQ(r.sample.digits_calls, c.want.digits_calls);
    EXPECT_EQ(r.sample.help, c.want.help);
    EXPECT_EQ(r.sample.operands, c.want.operands);
  }
}

TEST(GnuCommandLine, RefusesWithItsMessage) {
  struct Case {
    Strings args;
    std::string error;
  };
  // "--m" is ambiguous because neither --min nor --memory claims its abbreviations. Once an
  // abbreviation is resolved the message gives the full name, so "--rad" is reported as --radix,
  // while a missing value after a letter is reported with the letter typed. In a group only the
  // letter at fault is named: "-fq" reports -q.
  const Case cases[] = {
      {{"-q"}, "unknown option -q"},
      {{"-fq"}, "unknown option -q"},
      {{"--colour"}, "unknown option --colour"},
      {{"--m", "4"}, "ambiguous option --m (--min or --memory)"},
      {{"--=x"}, "an option without a name: --"},
      {{"--all=yes"}, "--all takes no value"},
      {{"--a=yes"}, "--all takes no value"},
      {{"-n"}, "-n needs a value"},
      {{"x", "-fn"}, "-n needs a value"},
      {{"--rad"}, "--radix needs a value"},
      // A refused value is named by the long name, else as typed.
      {{"-n", "bad"}, "--bytes: not bad"},
      {{"--b=bad"}, "--bytes: not bad"},
      {{"-fsbad"}, "--output-separator: not bad"},
  };
  for (const Case& c : cases) {
    const Read r = ReadArgs(c.args);
    EXPECT_FALSE(r.ok) << c.args[0];
    EXPECT_EQ(r.error, c.error) << c.args[0];
  }
}

// Every row in each of its forms, the shortest abbreviation among them.
TEST(GnuCommandLine, EveryRowInEachOfItsForms) {
  using Case = test_support::FormCase<Sample>;
  // One case for each row of kRows, in the same order. The digits row has no name of its own and
  // appears as "-N". The extra "--bogus" after --help would be refused if reading went on past it.
  const std::vector<Case> cases = {
      {"--all", "", {}, [](const Sample& s) { EXPECT_TRUE(s.all); }},
      {"--bytes", "7", {}, [](const Sample& s) { EXPECT_EQ(s.min, "7"); }},
      {"--min", "7", {}, [](const Sample& s) { EXPECT_EQ(s.min, "7"); }},
      {"--memory", "1-2", {}, [](const Sample& s) { EXPECT_EQ(s.memory, "1-2"); }},
      {"-N", "7", {}, [](const Sample& s) { EXPECT_EQ(s.digits, "7"); }},
      {"--print-file-name", "", {}, [](const Sample& s) { EXPECT_TRUE(s.names); }},
      {"--radix", "d", {}, [](const Sample& s) { EXPECT_EQ(s.radix, "d"); }},
      {"--report", "r", {}, [](const Sample& s) { EXPECT_EQ(s.report, "r"); }},
      {"--range", "1:2", {}, [](const Sample& s) { EXPECT_EQ(s.range, "1:2"); }},
      {"-o", "", {}, [](const Sample& s) { EXPECT_EQ(s.radix, "o"); }},
      {"--output-separator", ":", {}, [](const Sample& s) { EXPECT_EQ(s.separator, ":"); }},
      {"--output-encoding", "e", {}, [](const Sample& s) { EXPECT_EQ(s.encoding, "e"); }},
      {"--help", "", {"--bogus"}, [](const Sample& s) { EXPECT_TRUE(s.help); }},
  };
  const auto parse = [](int argc, char** argv, Sample& s, std::string& error) {
    return launcher::ReadGnuCommandLine(argc, argv, kTable, s, error);
  };
  test_support::ExpectEveryForm<Sample>(kTable, parse, cases, true);
  // The rows are picked by position, 2 for --min and 6 for --radix, so inserting a row above them
  // means changing these indexes. "--m" also fits --memory, hence "--mi"; "--r" fits three rows,
  // but only --radix claims it.
  EXPECT_EQ(test_support::ShortestAbbreviation(kTable, kRows[2]), "--mi");
  EXPECT_EQ(test_support::ShortestAbbreviation(kTable, kRows[6]), "--r");
}

TEST(GnuCommandLine, PosixlyCorrectEndsTheOptionsAtTheFirstOperand) {
  ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
  const Read r = ReadArgs({"-f", "x", "-n", "3", "--", "y"});
  // Cleared before the first ASSERT, which would return from the test and leave the variable set
  // for the tests that run after it in this process.
  unsetenv("POSIXLY_CORRECT");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.sample.names);
  EXPECT_EQ(r.sample.min, "");
  // Reading stopped at "x", so even "--" is kept as an operand instead of being dropped as the end
  // of the options.
  EXPECT_EQ(r.sample.operands, (Strings{"x", "-n", "3", "--", "y"}));
}

TEST(GnuCommandLine, ReadsOptionsFromFilesFirst) {
  test_support::ScratchDir scratch("gnu-command-line");
  const std::string dir = scratch.path().string();
  // An empty name gives "@" and the directory itself, which the last check needs.
  const auto at = [&](const std::string& name) {
    std::string arg = "@";
    arg += dir;
    if (!name.empty()) arg += "/" + name;
    return arg;
  };
  // The tab and the newline both separate words, so this file gives four: -n, 3, --radix and x.
  ASSERT_TRUE(test_support::WriteHostFile(scratch.path() / "opts", "-n 3\t--radix x\n"));
  ASSERT_TRUE(test_support::WriteHostFile(scratch.path() / "nested", "-f " + at("opts")));
  ASSERT_TRUE(test_support::WriteHostFile(scratch.path() / "value", "-n3"));
  // The arguments become -f -n 3 --radix x x: the first x is the value of --radix from the inner
  // file, and the second is the operand from the command line.
  const Read nested = ReadArgs({at("nested"), "x"});
  ASSERT_TRUE(nested.ok) << nested.error;
  EXPECT_TRUE(nested.sample.names);
  EXPECT_EQ(nested.sample.min, "3");
  EXPECT_EQ(nested.sample.radix, "x");
  EXPECT_EQ(nested.sample.operands, Strings{"x"});
  // As an option's value and after "--" too; a file that cannot be opened stays an operand.
  const Read value = ReadArgs({"-s", at("value"), "--", at("value"), "@none"});
  ASSERT_TRUE(value.ok) << value.error;
  // The file's word replaces the argument before options are read, so "-n3" arrives as the value
  // of -s and does not set min; after "--" the same word is an operand.
  EXPECT_EQ(value.sample.separator, "-n3");
  EXPECT_EQ(value.sample.operands, (Strings{"-n3", "@none"}));
  const Read directory = ReadArgs({at("")});
  EXPECT_FALSE(directory.ok);
  EXPECT_EQ(directory.error, at("") + ": the options file is a directory");
}

}  // namespace
