// tolvern-scan's command line from its table: every option in each of its forms with what it
// sets, every refusal with its whole message, and a --help made from the same rows.
#include "launcher/scan_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "launcher/scan_plan_options.h"
#include "tests/common/golden_files.h"
#include "tests/launcher/option_forms.h"

using namespace tolvern;

namespace {

using launcher::ScanOptions;

using Parsed = test_support::Parsed<ScanOptions>;

Parsed Parse(std::vector<std::string> args) {
  return test_support::ParseWith<ScanOptions>(launcher::ParseScanOptions, std::move(args));
}

// `count` Cyrillic letters: twice as many bytes in UTF-8 as in code page 866.
std::string Cyrillic(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "д";
  return text;
}

using FormCase = test_support::FormCase<ScanOptions>;

TEST(ScanOptions, EveryOptionInEachOfItsForms) {
  const std::vector<std::string> source = {"in.bin"};
  const std::vector<FormCase> cases = {
      {"--memory",
       "a000-AFFF",
       {},
       [](const ScanOptions& o) {
         EXPECT_TRUE(o.have_memory);
         EXPECT_TRUE(o.sources.empty());
         EXPECT_EQ(o.memory_range, "a000-AFFF");
         EXPECT_EQ(o.settings.FirstSegment, 0xA000);
         EXPECT_EQ(o.settings.LastSegment, 0xAFFF);
       }},
      {"--memory-image", "m.bin", source,
       [](const ScanOptions& o) {
         EXPECT_TRUE(o.have_image);
         EXPECT_EQ(o.image_path, "m.bin");
       }},
      {"--min", "3", source, [](const ScanOptions& o) { EXPECT_EQ(o.settings.MinLength, 3); }},
      {"--classes", "digits,punct", source,
       [](const ScanOptions& o) {
         EXPECT_EQ(o.settings.ClassFlags, kClassDigits | kClassPunctuation);
       }},
      {"--report", "-", source,
       [](const ScanOptions& o) {
         EXPECT_TRUE(o.to_stdout);
         EXPECT_EQ(o.report_path, "-");
       }},
      {"--jobs", "3", source, [](const ScanOptions& o) { EXPECT_EQ(o.plan.jobs, 3u); }},
      {"--encoding", "UTF-16LE,cp1251", source,
       [](const ScanOptions& o) {
         EXPECT_EQ(o.encodings, (std::vector<Encoding>{Encoding::kUtf16Le, Encoding::kCp1251}));
       }},
      {"--format", "json", source,
       [](const ScanOptions& o) {
         EXPECT_EQ(o.format, ScanFormat::kJson);
         EXPECT_TRUE(o.to_stdout);  // the shell's formats go to standard output
       }},
      {"--output-encoding",
       "cp866",
       {"--format=lines", "in.bin"},
       [](const ScanOptions& o) { EXPECT_EQ(o.lines.encoding, LinesEncoding::kCp866); }},
      {"--radix",
       "o",
       {"--format=lines", "in.bin"},
       [](const ScanOptions& o) { EXPECT_EQ(o.lines.radix, LinesRadix::kOctal); }},
      {"--print-file-name",
       "",
       {"--format=lines", "in.bin"},
       [](const ScanOptions& o) { EXPECT_TRUE(o.lines.print_name); }},
      {"--range", "0x10:20", source,
       [](const ScanOptions& o) {
         EXPECT_EQ(o.plan.first_byte, 16u);
         EXPECT_EQ(o.plan.end_byte, 20u);
       }},
      {"--help", "", {}, [](const ScanOptions& o) { EXPECT_TRUE(o.help); }},
      {"--version", "", {}, [](const ScanOptions& o) { EXPECT_TRUE(o.version); }},
  };
  test_support::ExpectEveryForm<ScanOptions>(launcher::ScanOptionTable(),
                                             launcher::ParseScanOptions, cases);
}

TEST(ScanOptions, DefaultsWithASourceOnly) {
  const Parsed p = Parse({"in.bin"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.sources, std::vector<std::string>{"in.bin"});
  EXPECT_EQ(p.options.format, ScanFormat::kReport);
  EXPECT_EQ(p.options.encodings, std::vector<Encoding>{Encoding::kCp866});
  EXPECT_EQ(p.options.lines.encoding, LinesEncoding::kUtf8);
  EXPECT_EQ(p.options.lines.radix, LinesRadix::kNone);
  EXPECT_FALSE(p.options.lines.print_name);
  EXPECT_EQ(p.options.settings.MinLength, 5);
  EXPECT_EQ(p.options.settings.ClassFlags, kClassLatin | kClassSpace);
  EXPECT_EQ(p.options.report_path, "TOLVERN.REP");
  EXPECT_FALSE(p.options.to_stdout);
  EXPECT_FALSE(p.options.have_image);
  EXPECT_EQ(p.options.plan.jobs, launcher::AvailableProcessors());
  EXPECT_EQ(p.options.plan.first_byte, 0u);
  EXPECT_EQ(p.options.plan.end_byte, ScanPlan::kToTheEnd);
  EXPECT_TRUE(Parse({"--report", Cyrillic(255), "in.bin"}).ok);
  // The last of an option given twice counts; "-" and what follows "--" are sources.
  EXPECT_EQ(Parse({"--min", "3", "--min=4", "in.bin"}).options.settings.MinLength, 4);
  // Sources in order; "-" is standard input, and so is no source at all.
  EXPECT_EQ(Parse({"a", "-", "b"}).options.sources, (std::vector<std::string>{"a", "-", "b"}));
  EXPECT_EQ(Parse({}).options.sources, std::vector<std::string>{"-"});
  EXPECT_EQ(Parse({"--", "--min"}).options.sources, std::vector<std::string>{"--min"});
  // lines and JSON go to standard output unless --report names a file.
  EXPECT_FALSE(Parse({"--format=lines", "--report", "out.txt"}).options.to_stdout);
  EXPECT_TRUE(Parse({"--format=lines", "--report", "-"}).options.to_stdout);
  // As strings takes them: -n for --min, -t x, -f.
  const Parsed strings_like = Parse({"--format=lines", "-n", "8", "-tx", "-f", "in.bin"});
  ASSERT_TRUE(strings_like.ok) << strings_like.error;
  EXPECT_EQ(strings_like.options.settings.MinLength, 8);
  EXPECT_EQ(strings_like.options.lines.radix, LinesRadix::kHex);
  EXPECT_TRUE(strings_like.options.lines.print_name);
  // --help and --version answer before anything else is read or checked.
  EXPECT_TRUE(Parse({"--help", "--bogus", "--min", "0"}).options.help);
  EXPECT_TRUE(Parse({"--version", "--help"}).options.version);
  EXPECT_FALSE(Parse({"--version", "--help"}).options.help);
}

TEST(ScanOptions, RefusesWithItsMessage) {
  const std::string encodings =
      "cp866, cp1251, koi8-r, koi8-u, iso-8859-5, mac-cyrillic, utf-8, utf-16le, utf-16be, "
      "utf-32le, utf-32be, ascii, 8bit, ascii16le, ascii16be, ascii32le, ascii32be";
  const std::string hex = "FIRST-LAST with 1 to 4 hex digits each (e.g. A000-AFFF), not '";
  const std::string classes = "' (use latin, cyrillic, space, digits, punct, all or 0..31)";
  const std::string offsets =
      "--range: START:END with byte offsets, decimal or 0x hex, END may be left out (e.g. "
      "0:1000000 or 0x100000:), not '";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"a.bin", "b.bin", "--bogus"}, "unknown option --bogus"},
      {{"-", "--memory", "1-1"}, "give either SOURCE or --memory, not both"},
      {{"--memory", "40-40", "data.bin"}, "give either SOURCE or --memory, not both"},
      {{"data.bin", "--memory=1-1"}, "give either SOURCE or --memory, not both"},
      {{"--bogus", "a.bin", "b.bin"}, "unknown option --bogus"},
      {{"--frobnicate=1", "data.bin"}, "unknown option --frobnicate"},
      {{"-x", "data.bin"}, "unknown option -x"},
      {{"-hx"}, "unknown option -hx"},
      {{"--j", "data.bin"}, "unknown option --j"},
      {{"--help=x"}, "--help takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--min"}, "--min needs a value"},
      {{"--min", "0", "data.bin"}, "--min: a length 1..254, not '0'"},
      {{"--min=255", "data.bin"}, "--min: a length 1..254, not '255'"},
      {{"--min", "5x", "data.bin"}, "--min: a length 1..254, not '5x'"},
      {{"--min=", "data.bin"}, "--min: a length 1..254, not ''"},
      {{"--classes", "latin,greek", "data.bin"}, "--classes: unknown class 'greek" + classes},
      {{"--classes", "", "data.bin"}, "--classes: unknown class '" + classes},
      {{"--classes=latin,", "data.bin"}, "--classes: unknown class '" + classes},
      {{"--classes", "32", "data.bin"}, "--classes: a bit word is 0..31, not 32"},
      {{"--report"}, "--report needs a value"},
      {{"--report", "", "data.bin"}, "--report: an empty file name"},
      {{"--report=", "data.bin"}, "--report: an empty file name"},
      {{"--memory-image", "", "--memory", "1-1"}, "--memory-image: an empty file name"},
      {{"--memory", "0-0"}, "--memory: the range 0-0 names no source"},
      {{"--memory=0000-0"}, "--memory: the range 0000-0 names no source"},
      {{"--memory", "50-40"}, "--memory: the first segment 50 is above the last 40"},
      {{"--memory", "12345-FFFF"}, "--memory: " + hex + "12345-FFFF'"},
      {{"--memory", "G0-FF"}, "--memory: " + hex + "G0-FF'"},
      {{"--memory", "40"}, "--memory: " + hex + "40'"},
      {{"--memory", "40-"}, "--memory: " + hex + "40-'"},
      {{"-j"}, "-j needs a value"},
      {{"--jobs"}, "--jobs needs a value"},
      {{"-j", "0", "data.bin"}, "--jobs: a number of threads 1..1024, not '0'"},
      {{"--jobs", "1025", "data.bin"}, "--jobs: a number of threads 1..1024, not '1025'"},
      {{"--jobs=x", "data.bin"}, "--jobs: a number of threads 1..1024, not 'x'"},
      {{"-jx", "data.bin"}, "--jobs: a number of threads 1..1024, not 'x'"},
      {{"-j=4", "data.bin"}, "--jobs: a number of threads 1..1024, not '=4'"},
      {{"--range", "5:4", "data.bin"}, "--range: the start 5 is above the end 4"},
      {{"--range", "0x:", "data.bin"}, offsets + "0x:'"},
      {{"--range", "1:2:3", "data.bin"}, offsets + "1:2:3'"},
      {{"--range", "18446744073709551616:", "data.bin"}, offsets + "18446744073709551616:'"},
      {{"--range", ":5", "data.bin"}, offsets + ":5'"},
      {{"--range=", "data.bin"}, offsets + "'"},
      {{"--encoding", "cp866,cp866"},
       "--encoding: cp866 is given twice in 'cp866,cp866' (each of " + encodings +
           " at most once)"},
      {{"--encoding", "koi8-r,KOI8-R"},
       "--encoding: koi8-r is given twice in 'koi8-r,KOI8-R' (each of " + encodings +
           " at most once)"},
      {{"--encoding", "utf-32"},
       "--encoding: unknown encoding 'utf-32' (use " + encodings + ", or a comma list of them)"},
      {{"--encoding", "cp866,"},
       "--encoding: an empty name in 'cp866,' (use " + encodings + ", or a comma list of them)"},
      {{"--format", "csv"}, "--format: report, lines or json, not 'csv'"},
      {{"--format=lines", "--output-encoding", "koi8-r"},
       "--output-encoding: utf-8 or cp866, not 'koi8-r'"},
      {{"--format=lines", "-t", "b"}, "--radix: d, o or x, not 'b'"},
      {{"-t", "x", "a.bin"},
       "--radix is for --format lines (the report is code page 866 and names each source in "
       "its header)"},
      {{"--format=json", "-f", "a.bin"},
       "--print-file-name is for --format lines (JSON Lines give every run's source and "
       "offset, in UTF-8)"},
      {{"--output-encoding=cp866", "a.bin"},
       "--output-encoding is for --format lines (the report is code page 866 and names each "
       "source in its header)"},
      {{"-n", "0"}, "--min: a length 1..254, not '0'"},
      {{std::string(300, 'p')},
       "source path too long (300 bytes; at most 255): " + std::string(300, 'p')},
      {{"a.bin", std::string(300, 'q')},
       "source path too long (300 bytes; at most 255): " + std::string(300, 'q')},
      {{"--report", std::string(260, 'r'), "data.bin"},
       "report path too long (260 bytes; at most 255): " + std::string(260, 'r')},
      // Counted in code page 866, where a Cyrillic letter is one byte.
      {{"--report", Cyrillic(256), "data.bin"},
       "report path too long (256 bytes; at most 255): " + Cyrillic(256)},
  };
  for (const Case& c : cases) {
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << name;
    EXPECT_EQ(p.error, c.error) << name;
  }
}

TEST(ScanOptions, HelpListsEveryRowOfTheTable) {
  const std::string help = launcher::ScanHelp();
  for (const auto& row : launcher::ScanOptionTable().rows) {
    if (row.listing == launcher::Listing::kUnlisted) continue;
    const std::string names =
        launcher::ListedNames(row.short_name, row.long_name, row.value_name, row.listing);
    EXPECT_NE(help.find("\n  " + names + "  "), std::string::npos) << names;
  }
  // It fits a terminal of 80 columns.
  std::size_t at = 0;
  while (at < help.size()) {
    const std::size_t end = help.find('\n', at);
    EXPECT_LE(end - at, 79u) << help.substr(at, end - at);
    at = end + 1;
  }
  EXPECT_TRUE(test_support::MatchesGoldenText(
      test_support::SourcePath("tests/launcher/golden/tolvern_scan_help.txt"), help));
}

}  // namespace
