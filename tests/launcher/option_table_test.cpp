// The table-driven reader and --help on a table of their own, shaped as a program with short
// options and groups: every way to type an option, each refusal, and the help's layout.
#include "launcher/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "launcher/option_values.h"
#include "tests/launcher/option_forms.h"

namespace {

using launcher::Listing;
using launcher::NamedValue;

// The tests rely on these initial values to see that an option was not read: min is still 5 when
// "--min" was taken as an operand.
struct Sample {
  long min = 5;
  unsigned jobs = 1;
  std::string format = "report";
  bool file_names = false;
  std::string secret;
  bool help = false;
  bool version = false;
  std::vector<std::string> sources;
};

// The reason leaves out the option's name, because the reader puts it in front: "--min: a number
// above 0, not '0'". A refused 0 has already been stored in `into`, so the caller may use it only
// when the result is true.
bool SetNumber(long& into, const std::string& v, std::string& why) {
  if (!launcher::ParseDecimal(v, into) || into == 0) {
    why = "a number above 0, not '" + v + "'";
    return false;
  }
  return true;
}

// The refusal lists the names in this order: "report, lines or json, not 'xml'".
constexpr NamedValue<std::string_view> kFormats[] = {
    {"report", "report"}, {"lines", "lines"}, {"json", "json"}};

// The rows of Runs and Output alternate here, so the help test shows that rows are gathered by
// group and not printed as they come. --version has to follow --help directly, since
// kBesidePrevious puts it on the line of the row before. --secret is left out of the help but is
// read like the others.
constexpr launcher::OptionRow<Sample> kRows[] = {
    {.long_name = "--min",
     .short_name = 'n',
     .value_name = "N",
     .help = "shortest run, in characters (default 5)",
     .group = "Runs",
     .set = [](Sample& s, const std::string& v,
               std::string& why) { return SetNumber(s.min, v, why); }},
    {.long_name = "--print-file-name",
     .short_name = 'f',
     .help = "the source's name and \": \" first",
     .group = "Output",
     .set = launcher::SetFlag<&Sample::file_names>},
    {.long_name = "--jobs",
     .short_name = 'j',
     .value_name = "N",
     .help = "workers\n(default: the processors available)",
     .group = "Runs",
     .set =
         [](Sample& s, const std::string& v, std::string& why) {
           // Read into a local long because the field is unsigned; a refusal leaves s.jobs as it
           // was.
           long n = 0;
           if (!SetNumber(n, v, why)) return false;
           s.jobs = static_cast<unsigned>(n);
           return true;
         }},
    {.long_name = "--format",
     .value_name = "FORMAT",
     .help = "report (default), lines, json",
     .group = "Output",
     .set =
         [](Sample& s, const std::string& v, std::string& why) {
           // The view is copied into the string field only after the name was found in kFormats.
           std::string_view format;
           if (!launcher::TakeNamed<std::string_view>(kFormats, v, format, why)) return false;
           s.format = format;
           return true;
         }},
    {.long_name = "--secret",
     .value_name = "X",
     .help = "told of nowhere",
     .set = launcher::SetFileName<&Sample::secret>,
     .listing = Listing::kUnlisted},
    {.long_name = "--help",
     .short_name = 'h',
     .help = "show this help",
     .set = launcher::SetFlag<&Sample::help>,
     .listing = Listing::kLongNameOnly,
     .ends_reading = true},
    {.long_name = "--version",
     .set = launcher::SetFlag<&Sample::version>,
     .listing = Listing::kBesidePrevious},
};

// Called for each argument that is not an option. Its reason becomes the whole message, with no
// option name in front, as "no source may be called bad" shows.
constexpr launcher::OptionTable<Sample> kTable{
    kRows, [](Sample& s, const std::string& operand, std::string& why) {
      if (operand == "bad") {
        why = "no source may be called bad";
        return false;
      }
      s.sources.push_back(operand);
      return true;
    }};

struct Read {
  bool ok;
  Sample sample;
  std::string error;
};

// Each call starts from a fresh Sample, so a value set by one form cannot make the next one pass.
// argv is a local that owns the strings while the reader runs.
Read ReadArgs(std::vector<std::string> args) {
  test_support::Argv argv(std::move(args));
  Read r;
  r.ok = launcher::ReadCommandLine(argv.argc(), argv.argv(), kTable, r.sample, r.error);
  return r;
}

TEST(OptionTable, ReadsEveryFormOfAnOption) {
  const std::vector<std::vector<std::string>> min_forms =
      test_support::FormsOf(*test_support::RowNamed(kTable, "--min"), "7");
  // Stops the test if forms are lacking, as the loop below would pass on an empty list.
  ASSERT_EQ(min_forms.size(), 4u);  // --min 7, --min=7, -n 7, -n7
  for (const std::vector<std::string>& form : min_forms) {
    const Read r = ReadArgs(form);
    EXPECT_TRUE(r.ok) << form[0] << ": " << r.error;
    EXPECT_EQ(r.sample.min, 7) << form[0];
  }
  for (const std::vector<std::string>& form :
       test_support::FormsOf(*test_support::RowNamed(kTable, "--print-file-name"), "")) {
    const Read r = ReadArgs(form);
    EXPECT_TRUE(r.ok) << form[0] << ": " << r.error;
    EXPECT_TRUE(r.sample.file_names) << form[0];
  }
  // Options are read after operands too: "a", "-" and "b" stay in order though options stand
  // between them. A lone "-" is an operand, and -j4 carries its value with no space.
  const Read r = ReadArgs({"a", "-j4", "-", "--format", "json", "--secret=s", "-f", "b"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.sample.jobs, 4u);
  EXPECT_EQ(r.sample.format, "json");
  EXPECT_EQ(r.sample.secret, "s");
  EXPECT_TRUE(r.sample.file_names);
  EXPECT_EQ(r.sample.sources, (std::vector<std::string>{"a", "-", "b"}));
}

TEST(OptionTable, OperandsAfterTheEndOfOptionsAndAHelpThatEndsReading) {
  const Read after = ReadArgs({"--", "--min", "-n5"});
  ASSERT_TRUE(after.ok) << after.error;
  EXPECT_EQ(after.sample.sources, (std::vector<std::string>{"--min", "-n5"}));
  EXPECT_EQ(after.sample.min, 5);
  // Nothing after --help is read, wrong or not.
  for (const char* help : {"--help", "-h"}) {
    // Both "--bogus" and "-n 0" are refused elsewhere in these tests, so ok here means that
    // reading stopped at the help option.
    const Read r = ReadArgs({help, "--bogus", "-n", "0"});
    EXPECT_TRUE(r.ok) << help << ": " << r.error;
    EXPECT_TRUE(r.sample.help) << help;
  }
  // A flag without ends_reading goes on.
  EXPECT_FALSE(ReadArgs({"--version", "--bogus"}).ok);
}

TEST(OptionTable, RefusesWithItsMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Long names are not completed, so --m does not reach --min, and a short letter after two dashes
  // is unknown. "--jobs=" does hand over a value, the empty one, and so fails in the setter, while
  // a bare "--min" fails before it. In "-n=5" the value is "=5", because only long names are
  // parted from their value by "=".
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--m"}, "unknown option --m"},
      {{"--n"}, "unknown option --n"},
      // A short flag stands alone; a short option with a value takes the rest.
      {{"-fx"}, "unknown option -fx"},
      {{"-hx"}, "unknown option -hx"},
      {{"-n=5"}, "--min: a number above 0, not '=5'"},
      {{"--print-file-name=1"}, "--print-file-name takes no value"},
      {{"--help=x"}, "--help takes no value"},
      {{"--min"}, "--min needs a value"},
      {{"-n"}, "-n needs a value"},
      {{"--jobs="}, "--jobs: a number above 0, not ''"},
      // A refused value is named by the long name, however it was typed.
      {{"-n", "0"}, "--min: a number above 0, not '0'"},
      {{"-n0"}, "--min: a number above 0, not '0'"},
      {{"--format=xml"}, "--format: report, lines or json, not 'xml'"},
      {{"--secret", ""}, "--secret: an empty file name"},
      {{"bad"}, "no source may be called bad"},
      // The first bad argument is the one told.
      {{"--bogus", "bad"}, "unknown option --bogus"},
      {{"bad", "--bogus"}, "no source may be called bad"},
  };
  for (const Case& c : cases) {
    const Read r = ReadArgs(c.args);
    EXPECT_FALSE(r.ok) << c.args[0];
    EXPECT_EQ(r.error, c.error) << c.args[0];
  }
}

// Shares the group name with option rows, and so is listed under the same heading, ahead of them.
constexpr launcher::HelpOperand kOperands[] = {
    {.name = "SOURCE...", .help = "files to read", .group = "Runs"}};

TEST(OptionTable, HelpListsTheOptionsGroupByGroupInOneColumn) {
  const launcher::HelpPage page{.intro = "Usage: sample [OPTIONS] SOURCE...\n",
                                .operands = kOperands,
                                .closing = "Exit status: 0.\n"};
  // The help column is set by the longest left part, "-f, --print-file-name": 2 of indent, 21
  // characters and 2 of gap put every help text at column 25, counted from 0. The second line of
  // --jobs is indented to the same place. Rows without a group come last with no heading, and -h
  // is not shown because its row lists the long name only.
  EXPECT_EQ(launcher::HelpText(page, kTable),
            "Usage: sample [OPTIONS] SOURCE...\n"
            "\n"
            "Runs:\n"
            "  SOURCE...              files to read\n"
            "  -n, --min N            shortest run, in characters (default 5)\n"
            "  -j, --jobs N           workers\n"
            "                         (default: the processors available)\n"
            "\n"
            "Output:\n"
            "  -f, --print-file-name  the source's name and \": \" first\n"
            "  --format FORMAT        report (default), lines, json\n"
            "\n"
            "  --help, --version      show this help\n"
            "\n"
            "Exit status: 0.\n");
}

}  // namespace
