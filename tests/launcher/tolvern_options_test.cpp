// tolvern's host options from their table: every option in each of its forms with what it
// sets, every refusal with its whole message, and a --help made from the same rows.
#include "launcher/tolvern_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/common/golden_files.h"
#include "tests/common/host_files.h"
#include "tests/launcher/option_forms.h"

namespace {

using launcher::FrontEndChoice;
using launcher::TolvernOptions;

using Parsed = test_support::Parsed<TolvernOptions>;

// Runs the launcher's parser on a list of arguments and hands back ok, error and options together,
// so a test can look at a refusal and at the parsed values in the same way.
Parsed Parse(std::vector<std::string> args) {
  return test_support::ParseWith<TolvernOptions>(launcher::ParseTolvernOptions, std::move(args));
}

using FormCase = test_support::FormCase<TolvernOptions>;

// A row holds the option, its value (empty for a plain switch), the other arguments it must be
// given with, and a check of the options that result. --scale brings --window along because it is
// refused without it.
TEST(TolvernOptions, EveryOptionInEachOfItsForms) {
  test_support::ScratchDir dir("options");
  // The script must be on disk before parsing starts: --keys-file is read while the options are
  // parsed, and the check below finds the file's contents in the options, not its name.
  test_support::WriteHostFile(dir.path() / "keys.txt", "<Down><Enter>");
  const std::string keys_file = (dir.path() / "keys.txt").string();
  // The parsed mount holds the canonical path. Comparing with the path as given would fail
  // wherever the scratch directory is reached through a symbolic link.
  const std::filesystem::path mounted = std::filesystem::canonical(dir.path());
  const std::vector<FormCase> cases = {
      {"--terminal",
       "",
       {},
       [](const TolvernOptions& o) { EXPECT_EQ(o.front_end, FrontEndChoice::kTerminal); }},
      {"--window",
       "",
       {},
       [](const TolvernOptions& o) { EXPECT_EQ(o.front_end, FrontEndChoice::kWindow); }},
      {"--headless",
       "",
       {},
       [](const TolvernOptions& o) { EXPECT_EQ(o.front_end, FrontEndChoice::kHeadless); }},
      {"--scale", "2", {"--window"}, [](const TolvernOptions& o) { EXPECT_EQ(o.scale, 2); }},
      {"--mount",
       "d=" + dir.path().string(),
       {},
       [&](const TolvernOptions& o) {
         // The size is asserted first because indexing an empty vector is undefined. The drive was
         // given as a small 'd' and is stored as a capital.
         ASSERT_EQ(o.mounts.size(), 1u);
         EXPECT_EQ(o.mounts[0].drive, 'D');
         EXPECT_EQ(o.mounts[0].host_dir, mounted);
       }},
      {"--memory-image",
       "m.bin",
       {},
       [](const TolvernOptions& o) { EXPECT_EQ(o.memory_image, "m.bin"); }},
      {"--adapter",
       "ega",
       {},
       [](const TolvernOptions& o) { EXPECT_EQ(o.adapter, platform::Adapter::kEga); }},
      {"--heap", "4096", {}, [](const TolvernOptions& o) { EXPECT_EQ(o.heap_bytes, 4096u); }},
      {"--keys",
       "ab",
       {},
       [](const TolvernOptions& o) {
         ASSERT_EQ(o.key_scripts.size(), 1u);
         // The origin tells where a script came from: the option's own name for --keys, the file's
         // path for --keys-file.
         EXPECT_EQ(o.key_scripts[0].origin, "--keys");
         EXPECT_EQ(o.key_scripts[0].text, "ab");
       }},
      {"--keys-file",
       keys_file,
       {},
       [&](const TolvernOptions& o) {
         ASSERT_EQ(o.key_scripts.size(), 1u);
         EXPECT_EQ(o.key_scripts[0].origin, keys_file);
         EXPECT_EQ(o.key_scripts[0].text, "<Down><Enter>");
       }},
      {"--dump", "s.txt", {}, [](const TolvernOptions& o) { EXPECT_EQ(o.dump_path, "s.txt"); }},
      {"--screenshot",
       "s.png",
       {},
       [](const TolvernOptions& o) { EXPECT_EQ(o.screenshot_path, "s.png"); }},
      {"--summary", "", {}, [](const TolvernOptions& o) { EXPECT_TRUE(o.summary); }},
      {"--verbose", "", {}, [](const TolvernOptions& o) { EXPECT_TRUE(o.verbose); }},
      {"--help", "", {}, [](const TolvernOptions& o) { EXPECT_TRUE(o.help); }},
      {"--version", "", {}, [](const TolvernOptions& o) { EXPECT_TRUE(o.version); }},
  };
  test_support::ExpectEveryForm<TolvernOptions>(launcher::TolvernOptionTable(),
                                                launcher::ParseTolvernOptions, cases);
}

TEST(TolvernOptions, AllTogetherAndTheirDefaults) {
  test_support::ScratchDir dir("options");
  test_support::WriteHostFile(dir.path() / "keys.txt", "<Down><Enter>");
  // Both ways of giving a value are mixed here, "--scale=2" and "--heap 4096". --window stands at
  // both ends of the line: repeating the same front end is accepted, while two different ones are
  // refused.
  const Parsed p =
      Parse({"--window", "--scale=2", "--mount", "d=" + dir.path().string(), "--adapter=ega",
             "--heap", "4096", "--keys", "ab", "--keys-file", (dir.path() / "keys.txt").string(),
             "--dump=s.txt", "--screenshot", "s.png", "--memory-image", "m.bin", "--window"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.front_end, FrontEndChoice::kWindow);
  EXPECT_EQ(p.options.scale, 2);
  ASSERT_EQ(p.options.mounts.size(), 1u);
  EXPECT_EQ(p.options.adapter, platform::Adapter::kEga);
  EXPECT_EQ(p.options.heap_bytes, 4096u);
  // Key scripts are typed in the order given.
  ASSERT_EQ(p.options.key_scripts.size(), 2u);
  EXPECT_EQ(p.options.key_scripts[0].text, "ab");
  EXPECT_EQ(p.options.key_scripts[1].text, "<Down><Enter>");
  EXPECT_EQ(p.options.dump_path, "s.txt");
  EXPECT_EQ(p.options.screenshot_path, "s.png");
  EXPECT_EQ(p.options.memory_image, "m.bin");

  // An empty command line is valid and leaves the defaults. A scale of 0 can only mean that none
  // was given, since --scale itself takes 1 to 4.
  const Parsed none = Parse({});
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(none.options.front_end, FrontEndChoice::kDefault);
  EXPECT_EQ(none.options.scale, 0);
  EXPECT_EQ(none.options.adapter, platform::Adapter::kVga);
  EXPECT_EQ(none.options.heap_bytes, 512u * 1024);
  EXPECT_TRUE(none.options.mounts.empty());
  EXPECT_TRUE(none.options.key_scripts.empty());
  EXPECT_FALSE(none.options.help);
  EXPECT_FALSE(none.options.summary);
  EXPECT_FALSE(none.options.verbose);
  // tolvern's --help reads on: the whole line must be good.
  EXPECT_TRUE(Parse({"--help", "--headless"}).options.help);
}

// Messages are compared whole, so a change of wording in the parser has to be made here too.
TEST(TolvernOptions, RefusesWithItsMessage) {
  // Both prefixes end inside an open quote; a row adds the refused value and the closing quote, as
  // in adapters + "svga'".
  const std::string adapters = "--adapter: vga, mcga, ega, cga, mda or hercules, not '";
  const std::string mount = "--mount: X=DIR with a drive letter A to Z, not '";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Where a line has several faults, the rows fix which one is told: --terminal --headless --bogus
  // reports the clash of front ends, not the unknown option. --help excuses nothing, so a stray
  // --scale after it is still refused. An empty value differs from a missing one: "--scale=" is
  // out of range, a bare "--scale" needs a value. The heap's limit is 640 * 1024 = 655360, and
  // 655361 is the first number past it. Adapter names must be in small letters, but drive letters
  // may be either, so C and c count as the same drive.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus", "--headless"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-h"}, "unknown option -h"},
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"file.bin"}, "tolvern takes no operands (the program has no command line): 'file.bin'"},
      {{"--", "--headless"},
       "tolvern takes no operands (the program has no command line): '--headless'"},
      {{"--help=x"}, "--help takes no value"},
      {{"--version=1"}, "--version takes no value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless", "--window"}, "give one of --terminal, --window and --headless"},
      {{"--terminal", "--headless", "--bogus"}, "give one of --terminal, --window and --headless"},
      {{"--scale", "2"}, "--scale goes with --window"},
      {{"--help", "--scale", "2"}, "--scale goes with --window"},
      {{"--window", "--scale", "5"}, "--scale: 1 to 4, not '5'"},
      {{"--window", "--scale", "0"}, "--scale: 1 to 4, not '0'"},
      {{"--window", "--scale="}, "--scale: 1 to 4, not ''"},
      {{"--scale"}, "--scale needs a value"},
      {{"--adapter", "svga"}, adapters + "svga'"},
      {{"--adapter=VGA"}, adapters + "VGA'"},
      {{"--heap", "655361"}, "--heap: a byte count 0 to 655360, not '655361'"},
      {{"--heap", "-1"}, "--heap: a byte count 0 to 655360, not '-1'"},
      {{"--heap", "1k"}, "--heap: a byte count 0 to 655360, not '1k'"},
      {{"--heap="}, "--heap: a byte count 0 to 655360, not ''"},
      {{"--mount", "1=/"}, mount + "1=/'"},
      {{"--mount", "C"}, mount + "C'"},
      {{"--mount", "C="}, mount + "C='"},
      {{"--mount", "C=/no/such/dir"},
       "--mount: /no/such/dir is not a directory: No such file or directory"},
      {{"--mount", "C=/", "--mount", "c=/tmp"}, "--mount: drive C: is mounted twice"},
      {{"--keys-file", "/no/such/keys"},
       "--keys-file: cannot read /no/such/keys: No such file or directory"},
      {{"--keys-file", ""}, "--keys-file: an empty file name"},
      {{"--memory-image", ""}, "--memory-image: an empty file name"},
      {{"--memory-image="}, "--memory-image: an empty file name"},
      {{"--dump"}, "--dump needs a value"},
      {{"--dump", ""}, "--dump: an empty file name"},
      {{"--screenshot="}, "--screenshot: an empty file name"},
      {{"--keys"}, "--keys needs a value"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    // Many rows share a first argument, so the label alone may not tell them apart; the expected
    // message printed by the next check does.
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_EQ(p.error, c.error) << c.args[0];
  }
}

// The rows are walked from the table itself, so an option added there is looked for in the help
// without a change to this loop.
TEST(TolvernOptions, HelpListsEveryRowOfTheTable) {
  const std::string help = launcher::TolvernHelp();
  for (const auto& row : launcher::TolvernOptionTable().rows) {
    // Rows marked unlisted have no line of their own in the help and would fail the search below.
    if (row.listing == launcher::Listing::kUnlisted) continue;
    const std::string names =
        launcher::ListedNames(row.short_name, row.long_name, row.value_name, row.listing);
    // Searching for the names shows which option is missing, which a mismatch of the whole text
    // would tell less directly.
    EXPECT_NE(help.find(names), std::string::npos) << names;
  }
  // --scale is told of in --window's line.
  EXPECT_NE(help.find("--window             show the VGA screen in a desktop window; --scale N"),
            std::string::npos);
  // The golden file pins the complete text, layout included, so a change to an option's row that
  // shows in --help needs that file updated as well.
  EXPECT_TRUE(test_support::MatchesGoldenText(
      test_support::SourcePath("tests/launcher/golden/tolvern_help.txt"), help));
}

}  // namespace
