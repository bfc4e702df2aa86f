// The model of GNU strings in tests/common/strings_reference.h held to /usr/bin/strings itself:
// a table of option sets over small fixtures and two programs of the system, the command
// line's refusals, -n's numbers, -U highlight on a terminal, unreadable inputs, and random
// inputs under random options. Standard output must match byte for byte, and the exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <random>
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
namespace ref = strings_reference;

using ref::InputKind;
using ref::Options;
using ref::Unicode;
using test_support::ReadHostFile;
using test_support::WriteHostFile;
using namespace std::string_literals;

constexpr const char* kStrings = "/usr/bin/strings";
// Messages begin with the program's name as it was started, and so does the usage text.
const std::string kProgram = std::string(kStrings) + ": ";
const std::string kUsage = std::string("Usage: ") + kStrings + std::string(ref::kUsage);

using StringsRun = strings_cases::ProgramRun;
using strings_cases::Escaped;
using strings_cases::Joined;

// Where two outputs part, with some bytes of each from there.
std::string Difference(const std::string& model, const std::string& strings) {
  return strings_cases::WhereTheyPart(model, "model", strings, "strings");
}

class StringsReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kStrings, X_OK) != 0) GTEST_SKIP() << "GNU strings is not installed";
    ASSERT_FALSE(dir().empty());
    const std::string other = strings_cases::OtherThanStrings240(Run({"--version"}).out);
    if (!other.empty()) GTEST_SKIP() << "the model is of GNU strings 2.40, not of " + other;
  }

  const fs::path& dir() const { return scratch_.path(); }

  // strings ARGS in the scratch directory, with `input` (a file there) as standard input and
  // the C locale, so that getopt's messages are in English.
  StringsRun Run(const std::vector<std::string>& args, const std::string& input = "",
                 const std::vector<std::string>& in_front = {}) {
    return strings_cases::RunInDirectory(dir(), kStrings, args, input, in_front, 20);
  }

  // The model's outcome against strings': output, exit status, and each message on standard
  // error (nothing there when the model has none).
  static void ExpectSame(const ref::Outcome& model, const StringsRun& run,
                         const std::string& what) {
    EXPECT_EQ(model.exit_status, run.exit_status) << what << "\n" << run.err;
    EXPECT_TRUE(model.out == run.out) << what << ": " << Difference(model.out, run.out);
    for (const std::string& message : model.messages) {
      const std::string line = message == ref::kUsage ? kUsage : kProgram + message;
      EXPECT_NE(run.err.find(line), std::string::npos) << what << ": no \"" << line << "\" in\n"
                                                       << run.err;
    }
    if (model.messages.empty()) {
      EXPECT_EQ(run.err, "") << what;
    }
  }

  ref::Input ReadableInput(const std::string& name) const {
    return {name, InputKind::kReadable,
            ReadHostFile(name[0] == '/' ? fs::path(name) : dir() / name)};
  }

  test_support::ScratchDir scratch_{"strings-reference"};
};

class StringsOptionSets : public StringsReferenceTest {
 protected:
  void SetUp() override {
    StringsReferenceTest::SetUp();
    if (IsSkipped()) return;
    strings_cases::WriteFixtures(dir());
  }

  std::vector<std::string> Operands() const { return strings_cases::FixtureOperands(); }

  std::vector<ref::Input> Inputs() const {
    std::vector<ref::Input> inputs;
    for (const std::string& name : Operands()) {
      if (name == "absent.bin")
        inputs.push_back({name, InputKind::kMissing, ""});
      else if (name == "folder")
        inputs.push_back({name, InputKind::kDirectory, ""});
      else if (name == "ascii.bin/in")
        inputs.push_back({name, InputKind::kUnlocatable, "", "Not a directory"});
      else
        inputs.push_back(ReadableInput(name));
    }
    return inputs;
  }
};

TEST_F(StringsOptionSets, MatchStringsOverFilesAndStandardInput) {
  const std::vector<ref::Input> inputs = Inputs();
  const std::vector<ref::Input> standard_input = {{std::string(ref::kStandardInputName),
                                                   InputKind::kReadable,
                                                   ReadHostFile(dir() / "all.bin")}};
  for (const strings_cases::OptionSet& set : strings_cases::kOptionSets) {
    std::vector<std::string> args = set.after_operands ? Operands() : set.args;
    const std::vector<std::string>& rest = set.after_operands ? set.args : Operands();
    args.insert(args.end(), rest.begin(), rest.end());
    ExpectSame(ref::Run(set.options, inputs), Run(args), Joined(set.args) + " FILES");
    if (set.after_operands) continue;  // with no operand to follow they would be all there is
    ExpectSame(ref::Run(set.options, standard_input), Run(set.args, "all.bin"),
               Joined(set.args) + " <all.bin");
  }
}

// What getopt, the @file reader and the option checks refuse: always exit status 1 and the
// message on standard error; standard output gets the strings only where a file's trouble is
// all that went wrong.
TEST_F(StringsOptionSets, RefuseCommandLinesAsStringsDoes) {
  WriteHostFile(dir() / "loop.opts", "-f @loop.opts");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of standard error
    bool writes_output = false;
  };
  const Case cases[] = {
      {{"-n", "abc", "ascii.bin"}, kProgram + "invalid integer argument abc"},
      {{"-n", "4 ", "ascii.bin"}, kProgram + "invalid integer argument 4 "},
      {{"-U", "show", "ascii.bin"}, kProgram + "invalid argument to -U/--unicode: show"},
      {{"--unicode=esc", "ascii.bin"}, kProgram + "invalid argument to -U/--unicode: esc"},
      {{"-q", "ascii.bin"}, kProgram + "invalid option -- 'q'\nUsage: " + kStrings},
      {{"--colour", "ascii.bin"}, kProgram + "unrecognized option '--colour'"},
      {{"--=x", "ascii.bin"}, kProgram + "option '--=x' is ambiguous; possibilities: '--all'"},
      {{"ascii.bin", "-n"}, kProgram + "option requires an argument -- 'n'"},
      {{"ascii.bin", "--radix"}, kProgram + "option '--radix' requires an argument"},
      {{"--all=yes", "ascii.bin"}, kProgram + "option '--all' doesn't allow an argument"},
      // -e's argument must be one letter at once; which letter is checked only at the end.
      {{"-e", "ll", "-U", "x", "ascii.bin"}, kUsage},
      {{"-t", "xx", "-U", "q", "ascii.bin"}, kUsage},
      {{"-U", "q", "-t", "xx", "ascii.bin"}, kProgram + "invalid argument to -U/--unicode: q"},
      {{"-n", "0", "-e", "q", "ascii.bin"}, kProgram + "invalid minimum string length 0"},
      // A digits option is read, once all are, from the argument after which getopt stood.
      {{"-3f", "ascii.bin"}, kProgram + "invalid integer argument usr/bin/strings"},
      {{"-f3", "ascii.bin"}, kProgram + "invalid integer argument f3"},
      {{"ascii.bin", "-3"}, kProgram + "invalid integer argument scii.bin"},
      // "-" is no file: operands that are all "-" are none.
      {{"-"}, kUsage},
      {{"-", "--", "-"}, kUsage},
      {{"--", "-n"}, kProgram + "'-n': No such file"},
      {{"@folder", "ascii.bin"}, kProgram + "error: @-file refers to a directory"},
      {{"@loop.opts", "ascii.bin"}, kProgram + "error: too many @-files encountered"},
      {{"@absent.opts", "ascii.bin"}, kProgram + "'@absent.opts': No such file", true},
  };
  for (const Case& c : cases) {
    const StringsRun run = Run(c.args);
    EXPECT_EQ(run.exit_status, 1) << Joined(c.args);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << Joined(c.args) << "\n" << run.err;
    EXPECT_EQ(!run.out.empty(), c.writes_output) << Joined(c.args) << "\n" << run.out;
  }
}

// -n's text as MinimumFromText reads it: the strings found with that minimum, or the refusal.
TEST_F(StringsOptionSets, ReadMinimumAsStringsDoes) {
  // No run is longer than 24 bytes: past that, strings at -n 4294967295 overruns its buffer.
  WriteHostFile(dir() / "lengths.bin", "a\0ab\0abc\0abcd\0abcde\0abcdefgh\0"s);
  const std::string texts[] = {"4",   " 5",  "\t+5",       "-4294967295",
                               "0x5", "0X3", "05",         "07",
                               "08",  "0x",  "0xg",        "",
                               "0",   "-0",  "4294967296", "18446744073709551617",
                               "abc", "3 ",  "-",          "+",
                               "1e3"};
  for (const std::string& text : texts) {
    const StringsRun run = Run({"-n", text, "lengths.bin"});
    const std::optional<std::uint32_t> min = ref::MinimumFromText(text);
    if (!min) {
      EXPECT_EQ(run.exit_status, 1) << "'" << text << "'";
      EXPECT_NE(run.err.find(kProgram + "invalid integer argument " + text), std::string::npos)
          << "'" << text << "': " << run.err;
      continue;
    }
    ExpectSame(ref::Run({.min = *min}, {ReadableInput("lengths.bin")}), run, "-n '" + text + "'");
  }
}

// On a terminal -U highlight wraps each escape in colours; the pseudo-terminal keeps the bytes
// as they are but for the line end, which the separator replaces here.
TEST_F(StringsOptionSets, HighlightEscapesOnATerminal) {
  const std::vector<std::string> args = {kStrings, "-U", "h",  "-n",  "2",
                                         "-s",     "|",  "-f", "-tx", "utf8.bin"};
  const test_support::TerminalRun run = test_support::RunOnTerminal(args, dir());
  if (!run.started) GTEST_SKIP() << "no pseudo-terminal";
  const Options options = {.min = 2,
                           .radix = 'x',
                           .print_file_name = true,
                           .separator = "|",
                           .unicode = Unicode::kHighlight,
                           .output_is_terminal = true};
  const ref::Outcome model = ref::Run(options, {ReadableInput("utf8.bin")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(model.out == run.seen) << Difference(model.out, run.seen);
}

// A file that may not be read, and one in a directory that may not be searched, among readable
// ones, as a user whom permissions stop.
TEST_F(StringsOptionSets, ReportUnreadableInputs) {
  const std::string why = test_support::WhyNotUnprivileged(dir(), {kStrings});
  if (!why.empty()) GTEST_SKIP() << why;
  WriteHostFile(dir() / "locked.bin", "locked away");
  fs::permissions(dir() / "locked.bin", fs::perms::owner_read);
  fs::create_directory(dir() / "closed");
  WriteHostFile(dir() / "closed" / "inner.bin", "behind a closed door");
  fs::permissions(dir() / "closed", fs::perms::owner_all);
  for (const Options& options : {Options{.print_file_name = true},
                                 Options{.print_file_name = true, .unicode = Unicode::kHex}}) {
    const std::vector<ref::Input> inputs = {
        ReadableInput("ascii.bin"),
        {"locked.bin", InputKind::kUnreadable, "", "Permission denied"},
        {"closed/inner.bin", InputKind::kUnlocatable, "", "Permission denied"},
        ReadableInput("utf8.bin")};
    std::vector<std::string> args = {"-f"};
    if (options.unicode == Unicode::kHex) args.push_back("-Ux");
    for (const ref::Input& input : inputs) args.push_back(input.name);
    ExpectSame(
        ref::Run(options, inputs),
        Run(args, "", {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"}),
        Joined(args));
  }
}

// Random bytes, mostly printable ASCII, zeros, UTF-8 lead and continuation bytes, sometimes
// laid out as 16- or 32-bit units; random options in random spellings; one or two files, or
// standard input.
class RandomCases {
 public:
  explicit RandomCases(std::uint32_t seed) : rng_(seed) {}

  std::string Bytes() {
    const std::size_t length = Pick({0, 3, 8, 20, 40, 120, 300});
    const std::size_t n = Below(length + 1);
    std::string bytes;
    if (Below(5) == 0) {  // wide units, from a random byte on
      const std::size_t width = Below(2) == 0 ? 2 : 4;
      const bool little = Below(2) == 0;
      if (Below(2) == 0) bytes += Byte();
      for (std::size_t i = 0; i < n / width; ++i) {
        std::string unit(width, '\0');
        unit[little ? 0 : width - 1] = Below(8) == 0 ? Byte() : Printable();
        if (Below(12) == 0) unit[little ? 1 : width - 2] = Byte();
        bytes += unit;
      }
      return bytes;
    }
    for (std::size_t i = 0; i < n; ++i) bytes += Byte();
    return bytes;
  }

  Options RandomOptions() {
    Options o;
    o.min = static_cast<std::uint32_t>(Pick({1, 1, 2, 3, 4, 4, 5, 8}));
    o.encoding = "sSblBL"[Below(6)];
    o.radix = "\0odx"[Below(4)];
    o.print_file_name = Below(3) == 0;
    o.include_all_whitespace = Below(3) == 0;
    const char* const separators[] = {"\n", "\n", "", "|", "::\n"};
    o.separator = separators[Below(5)];
    if (Below(2) == 0) o.unicode = static_cast<Unicode>(1 + Below(5));
    return o;
  }

  // A command line that leaves `o`.
  std::vector<std::string> ArgumentsFor(const Options& o) {
    std::vector<std::string> args;
    const std::string min = std::to_string(o.min);
    switch (Below(3)) {
      case 0:
        args = {"-n", min};
        break;
      case 1:
        args = {"--bytes=" + min};
        break;
      default:
        args = {"-" + min};
    }
    args.push_back(Below(2) == 0 ? "-e" + std::string(1, o.encoding)
                                 : "--encoding=" + std::string(1, o.encoding));
    if (o.unicode != Unicode::kDefault) {
      const char* const names[] = {"default", "invalid", "locale", "escape", "hex", "highlight"};
      const std::string name = names[static_cast<int>(o.unicode)];
      const char letter = "dilexh"[static_cast<int>(o.unicode)];
      args.push_back(Below(2) == 0 ? "-U" + std::string(1, letter) : "--unicode=" + name);
    }
    if (o.radix == 'o' && Below(2) == 0)
      args.push_back("-o");
    else if (o.radix != '\0')
      args.push_back(Below(2) == 0 ? "-t" + std::string(1, o.radix)
                                   : "--radix=" + std::string(1, o.radix));
    if (o.print_file_name) args.push_back("-f");
    if (o.include_all_whitespace) args.push_back("-w");
    if (o.separator != "\n") args.insert(args.end(), {"-s", o.separator});
    return args;
  }

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

 private:
  std::size_t Pick(std::initializer_list<std::size_t> choices) {
    return choices.begin()[Below(choices.size())];
  }
  char Printable() { return "abcXYZ09 \t./`~"[Below(14)]; }
  char Byte() {
    switch (Below(10)) {
      case 0:
      case 1:
        return '\0';
      case 2:
        return "\xC3\xE2\xF0\xC0\xED\xF4\xF8\xFF"[Below(8)];
      case 3:
        return static_cast<char>(0x80 + Below(0x40));
      case 4:
        return "\n\r\v\f\x7f\x01"[Below(6)];
      case 5:
        return static_cast<char>(Below(256));
      default:
        return Printable();
    }
  }

  std::mt19937 rng_;
};

TEST_F(StringsReferenceTest, MatchesStringsOnRandomInputs) {
  RandomCases random(20250104);
  for (int n = 0; n < 300; ++n) {
    const Options options = random.RandomOptions();
    std::vector<std::string> args = random.ArgumentsFor(options);
    std::vector<ref::Input> inputs;
    const std::size_t files = random.Below(3);
    std::string standard_input;
    for (std::size_t f = 0; f < files; ++f) {
      const std::string name = "random" + std::to_string(f) + ".bin";
      const std::string bytes = random.Bytes();
      WriteHostFile(dir() / name, bytes);
      inputs.push_back({name, InputKind::kReadable, bytes});
      args.push_back(name);
    }
    if (files == 0) {
      const std::string bytes = random.Bytes();
      WriteHostFile(dir() / "stdin.bin", bytes);
      standard_input = "stdin.bin";
      inputs.push_back({std::string(ref::kStandardInputName), InputKind::kReadable, bytes});
    }
    std::string what = "case " + std::to_string(n) + ": " + Joined(args);
    for (const ref::Input& input : inputs)
      what += "\n  " + input.name + ": \"" + Escaped(input.bytes) + "\"";
    ExpectSame(ref::Run(options, inputs), Run(args, standard_input), what);
    if (HasFailure()) break;  // one case shown whole is enough
  }
}

}  // namespace
