// tolvern-scan's command line from its table: every option in each of its forms with what it
// sets, every refusal with its whole message, and a --help made from the same rows.
#include "launcher/scan_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "launcher/scan_plan_options.h"
#include "tests/common/golden_files.h"
#include "tests/launcher/option_forms.h"

using namespace tolvern;

namespace {

using launcher::ScanOptions;

using Parsed = test_support::Parsed<ScanOptions>;

// The arguments start after the program's name, which Argv puts in front. Argv is destroyed before
// the result gets back to the test, so ScanOptions must not keep pointers into it.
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

// A row added to the option table without a case here fails the test, because ExpectEveryForm ends
// by looking for rows not covered. Cases are keyed by RowKey: the long name where there is one, so
// -n is tested under --bytes, while -o and -V are rows of their own without a long name.
TEST(ScanOptions, EveryOptionInEachOfItsForms) {
  // The operand that follows the option. It also shows that a flag does not swallow the next
  // argument as its value. The --memory case goes without it, since a file beside --memory is
  // refused.
  const std::vector<std::string> source = {"in.bin"};
  // The report format writes to a file by default, so to_stdout can only come from --report -
  // here; with lines it would be true anyway.
  const std::vector<std::string> report = {"--format=report", "in.bin"};
  const std::vector<FormCase> cases = {
      {"--all", "", source, [](const ScanOptions& o) { EXPECT_EQ(o.sources.size(), 1u); }},
      {"--memory",
       "a000-AFFF",
       {},
       [](const ScanOptions& o) {
         EXPECT_TRUE(o.have_memory);
         // Naming a memory range also keeps the default source, standard input, from being filled
         // in.
         EXPECT_TRUE(o.sources.empty());
         EXPECT_EQ(o.memory_range, "a000-AFFF");
         // Hex digits are read in either case, while memory_range keeps the text as typed.
         EXPECT_EQ(o.settings.FirstSegment, 0xA000);
         EXPECT_EQ(o.settings.LastSegment, 0xAFFF);
       }},
      {"--memory-image", "m.bin", source,
       [](const ScanOptions& o) {
         EXPECT_TRUE(o.have_image);
         EXPECT_EQ(o.image_path, "m.bin");
       }},
      {"--bytes", "3", source, [](const ScanOptions& o) { EXPECT_EQ(o.min_length, 3u); }},
      {"--min", "0x10", source, [](const ScanOptions& o) { EXPECT_EQ(o.min_length, 16u); }},
      {"-N", "12", source, [](const ScanOptions& o) { EXPECT_EQ(o.min_length, 12u); }},
      {"--classes", "digits,punct", source,
       [](const ScanOptions& o) {
         // The list replaces the default classes: printable and Cyrillic are gone.
         EXPECT_EQ(o.settings.ClassFlags, kClassDigits | kClassPunctuation);
       }},
      {"--include-all-whitespace", "", source,
       [](const ScanOptions& o) {
         // Unlike --classes, this flag adds to the defaults, which stay set.
         EXPECT_EQ(o.settings.ClassFlags, kClassPrintable | kClassCyrillic | kClassWhitespace);
       }},
      {"--report", "-", report,
       [](const ScanOptions& o) {
         EXPECT_TRUE(o.to_stdout);
         EXPECT_EQ(o.report_path, "-");
       }},
      {"--jobs", "3", source, [](const ScanOptions& o) { EXPECT_EQ(o.plan.jobs, 3u); }},
      {"--encoding", "UTF-16LE,cp1251", source,
       [](const ScanOptions& o) {
         // Names are matched without regard to case, and the list keeps the order given.
         EXPECT_EQ(o.encodings, (std::vector<Encoding>{Encoding::kUtf16Le, Encoding::kCp1251}));
       }},
      {"--unicode", "hex", source,
       [](const ScanOptions& o) { EXPECT_EQ(o.unicode, Utf8Display::kHex); }},
      {"--format", "json", source,
       [](const ScanOptions& o) {
         EXPECT_EQ(o.format, ScanFormat::kJson);
         EXPECT_TRUE(o.to_stdout);  // the shell's formats go to standard output
       }},
      {"--output-encoding", "cp866", source,
       [](const ScanOptions& o) { EXPECT_EQ(o.lines.encoding, LinesEncoding::kCp866); }},
      {"--radix", "o", source,
       [](const ScanOptions& o) { EXPECT_EQ(o.lines.radix, LinesRadix::kOctal); }},
      {"-o", "", source,
       [](const ScanOptions& o) { EXPECT_EQ(o.lines.radix, LinesRadix::kOctal); }},
      {"--print-file-name", "", source,
       [](const ScanOptions& o) { EXPECT_TRUE(o.lines.print_name); }},
      {"--print-encoding", "", source,
       [](const ScanOptions& o) { EXPECT_TRUE(o.lines.print_encoding); }},
      {"--output-separator", "|", source,
       [](const ScanOptions& o) { EXPECT_EQ(o.lines.separator, "|"); }},
      {"--range", "0x10:20", source,
       [](const ScanOptions& o) {
         // Each side is read in its own base: 0x10 is 16, while 20 without a prefix is decimal.
         // The end is stored as typed.
         EXPECT_EQ(o.plan.first_byte, 16u);
         EXPECT_EQ(o.plan.end_byte, 20u);
       }},
      {"--help", "", {}, [](const ScanOptions& o) { EXPECT_TRUE(o.help); }},
      {"--version", "", {}, [](const ScanOptions& o) { EXPECT_TRUE(o.version); }},
      {"-V", "", {}, [](const ScanOptions& o) { EXPECT_TRUE(o.version); }},
      // strings' -d and -T are refused in every form, with a sentence that says why.
      {"--data", "", source, nullptr, "whole files are always read"},
      {"--target", "elf64-x86-64", source, nullptr, "whole files are always read"},
  };
  // The last argument adds abbreviated long names to the forms. The --bytes case runs as --bytes
  // 3, --bytes=3, -n 3, -n3, --b 3 and --b=3. A name such as --memory, which is itself the start
  // of --memory-image, has no shorter form and is tried in full only. The refused options can
  // carry a null check because ExpectEveryForm moves on to the next form before calling it.
  test_support::ExpectEveryForm<ScanOptions>(launcher::ScanOptionTable(),
                                             launcher::ParseScanOptions, cases, true);
}

TEST(ScanOptions, DefaultsAreStringsForLinesAndJsonAndTheProgramsForTheReport) {
  // Nothing but a source is given, so every value below is a default, and --format itself falls
  // back to lines.
  const Parsed p = Parse({"in.bin"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.sources, std::vector<std::string>{"in.bin"});
  EXPECT_EQ(p.options.format, ScanFormat::kLines);
  EXPECT_TRUE(p.options.to_stdout);
  EXPECT_EQ(p.options.encodings, std::vector<Encoding>{Encoding::kAscii});
  EXPECT_EQ(p.options.min_length, 4u);
  EXPECT_EQ(p.options.settings.ClassFlags, kClassPrintable | kClassCyrillic);
  EXPECT_EQ(p.options.unicode, Utf8Display::kBytes);
  EXPECT_EQ(p.options.lines.encoding, LinesEncoding::kUtf8);
  EXPECT_EQ(p.options.lines.radix, LinesRadix::kNone);
  EXPECT_EQ(p.options.lines.separator, "\n");
  EXPECT_FALSE(p.options.lines.print_name);
  EXPECT_FALSE(p.options.have_image);
  // Compared with the function instead of a number, as the count depends on the computer running
  // the test.
  EXPECT_EQ(p.options.plan.jobs, launcher::AvailableProcessors());
  EXPECT_EQ(p.options.plan.first_byte, 0u);
  EXPECT_EQ(p.options.plan.end_byte, ScanPlan::kToTheEnd);
  // An explicit -e changes the encoding alone; the minimum and the classes stay those of lines.
  const Parsed json = Parse({"--format", "json", "-e", "cp1251", "in.bin"});
  ASSERT_TRUE(json.ok) << json.error;
  EXPECT_EQ(json.options.min_length, 4u);
  EXPECT_EQ(json.options.settings.ClassFlags, kClassPrintable | kClassCyrillic);
  EXPECT_EQ(json.options.encodings, std::vector<Encoding>{Encoding::kCp1251});
  // The report has defaults of its own: code page 866 instead of ASCII, a minimum of 5 instead of
  // 4, narrower classes, and a named file instead of standard output.
  const Parsed report = Parse({"--format", "report", "in.bin"});
  ASSERT_TRUE(report.ok) << report.error;
  EXPECT_EQ(report.options.encodings, std::vector<Encoding>{Encoding::kCp866});
  EXPECT_EQ(report.options.min_length, 5u);
  EXPECT_EQ(report.options.settings.ClassFlags, kClassLatin | kClassSpace);
  EXPECT_EQ(report.options.report_path, "TOLVERN.REP");
  EXPECT_FALSE(report.options.to_stdout);
  // The longest path allowed: 255 letters are 510 bytes in UTF-8 but 255 in code page 866, which
  // is what the limit counts. One letter more is refused in RefusesWithItsMessage.
  EXPECT_TRUE(Parse({"--format=report", "--report", Cyrillic(255), "in.bin"}).ok);
  // -w adds its whitespace to any classes.
  EXPECT_EQ(Parse({"--format=report", "-w", "in.bin"}).options.settings.ClassFlags,
            kClassLatin | kClassSpace | kClassWhitespace);
  // Here --classes has replaced the defaults first, so only latin is left for -w to add to.
  EXPECT_EQ(Parse({"--classes=latin", "-w", "in.bin"}).options.settings.ClassFlags,
            kClassLatin | kClassWhitespace);
  // auto stands alone for every encoding; a later -e takes its place.
  const Parsed automatic = Parse({"-e", "auto", "--classes=printable,extended", "in.bin"});
  ASSERT_TRUE(automatic.ok) << automatic.error;
  EXPECT_TRUE(automatic.options.auto_encoding);
  EXPECT_EQ(automatic.options.settings.ClassFlags, kClassPrintable | kClassExtended);
  const Parsed later = Parse({"-e", "auto", "-e", "cp1251", "in.bin"});
  // The flag has to be cleared as well as the list set, or the encoding named last would lose to
  // auto.
  EXPECT_FALSE(later.options.auto_encoding);
  EXPECT_EQ(later.options.encodings, std::vector<Encoding>{Encoding::kCp1251});
  // Sources in order; "-" is standard input, and so is no source at all.
  EXPECT_EQ(Parse({"a", "-", "b"}).options.sources, (std::vector<std::string>{"a", "-", "b"}));
  // The default is stored as an explicit "-", so the two ways of asking for standard input look
  // the same afterwards.
  EXPECT_EQ(Parse({}).options.sources, std::vector<std::string>{"-"});
  // After -- everything is a source, so --min is taken as a file name and does not ask for a
  // value.
  EXPECT_EQ(Parse({"--", "--min"}).options.sources, std::vector<std::string>{"--min"});
  // lines and JSON go to standard output unless --report names a file.
  EXPECT_FALSE(Parse({"--report", "out.txt"}).options.to_stdout);
  // A "-" given to --report is not a file name, so it keeps standard output where out.txt would
  // turn it off.
  EXPECT_TRUE(Parse({"--report", "-"}).options.to_stdout);
  // --help and --version answer before anything else is read or checked.
  EXPECT_TRUE(Parse({"--help", "--bogus", "--min", "0"}).options.help);
  EXPECT_TRUE(Parse({"-v", "--bogus"}).options.version);
  // The first of the two decides: parsing ends at --version, and --help is never reached.
  EXPECT_FALSE(Parse({"--version", "--help"}).options.help);
}

// strings' own readings: the last of an option counts, -N beats every -n, -o is -t o, -n's
// numbers as strtoul reads them, and any -U but default passes over a bad -e.
TEST(ScanOptions, ReadsStringsOptionsAsStringsDoes) {
  // A case without a minimum of its own expects 4, the default for lines; radix and unicode
  // default likewise, so a row spells out only what its arguments change.
  struct Case {
    std::vector<std::string> args;
    std::uint32_t min;
    LinesRadix radix = LinesRadix::kNone;
    Utf8Display unicode = Utf8Display::kBytes;
  };
  // -n keeps the low 32 bits of what strtoul returns: 4294967297 is 2^32 + 1 and gives 1, and
  // -4294967295 wraps round to a number ending in the same 1. Past 64 bits strtoul returns its
  // maximum, whose low half is UINT32_MAX. -N stops at UINT32_MAX instead of wrapping. A -n of 0
  // passes when a -N overrides it. In the last row --r means --radix although --report and --range
  // begin alike, while --m, refused in the next test, stays ambiguous.
  const Case cases[] = {
      {{"-n", "5", "-n", "2"}, 2},
      {{"-3", "-n", "8"}, 3},
      {{"-n", "8", "-3"}, 3},
      {{"-n", "0", "-3"}, 3},
      {{"-1", "-23"}, 23},
      {{"-99999999999999999999"}, UINT32_MAX},
      {{"-n", " +5"}, 5},
      {{"-n", "010"}, 8},
      {{"-n", "0X1f"}, 31},
      {{"-n", "-4294967295"}, 1},
      {{"-n", "4294967297"}, 1},
      {{"-n", "18446744073709551617"}, UINT32_MAX},
      {{"--bytes=1000000"}, 1000000},
      {{"-tx", "-o"}, 4, LinesRadix::kOctal},
      {{"-o", "-t", "d"}, 4, LinesRadix::kDecimal},
      {{"-e", "q", "-U", "e"}, 4, LinesRadix::kNone, Utf8Display::kEscape},
      {{"-e", "q", "-e", "l"}, 4},
      {{"-Ux", "--unicode=default"}, 4},
      {{"--u=h", "--r=x", "--b=6"}, 6, LinesRadix::kHex, Utf8Display::kHighlight},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The source goes last, because a minimum given as -N is refused after a file name.
    args.push_back("in.bin");
    const Parsed p = Parse(args);
    ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
    EXPECT_EQ(p.options.min_length, c.min) << c.args[0];
    EXPECT_EQ(p.options.lines.radix, c.radix) << c.args[0];
    EXPECT_EQ(p.options.unicode, c.unicode) << c.args[0];
  }
  // The unknown q is not refused, since a later -e replaces it. An encoding can therefore be
  // judged only once the whole command line has been read; on its own, -e q is an error.
  EXPECT_EQ(Parse({"-e", "q", "-e", "l", "in.bin"}).options.encodings,
            std::vector<Encoding>{Encoding::kAscii16Le});
  // strings' letters, this tool's names and iconv's.
  for (const auto& [name, encoding] :
       std::vector<std::pair<std::string, Encoding>>{{"s", Encoding::kAscii},
                                                     {"S", Encoding::kEightBit},
                                                     {"b", Encoding::kAscii16Be},
                                                     {"L", Encoding::kAscii32Le},
                                                     {"utf8", Encoding::kUtf8},
                                                     {"windows-1251", Encoding::kCp1251},
                                                     {"IBM866", Encoding::kCp866},
                                                     {"koi8r", Encoding::kKoi8R}})
    EXPECT_EQ(Parse({"-e" + name, "in.bin"}).options.encodings, std::vector<Encoding>{encoding})
        << name;
}

// Messages are compared whole, so a change of wording in the parser or the table has to be made
// here too. The strings below are the parts that several messages share.
TEST(ScanOptions, RefusesWithItsMessage) {
  // Lists the accepted names in full, so a new encoding changes this text as well as the help.
  const std::string encodings =
      " (use cp866, cp1251, koi8-r, koi8-u, iso-8859-5, mac-cyrillic, utf-8, utf-16le, utf-16be, "
      "utf-32le, utf-32be, ascii, 8bit, ascii16le, ascii16be, ascii32le, ascii32be, strings' "
      "letters s S l b L B, a comma list, or auto)";
  // Ends with an open quote: a case adds the rejected text and the closing quote.
  const std::string hex = "FIRST-LAST with 1 to 4 hex digits each (e.g. A000-AFFF), not '";
  // Starts with the closing quote, so a case ends in the rejected name alone; for an empty name
  // nothing stands between the quotes.
  const std::string classes =
      "' (use latin, cyrillic, space, digits, punct, printable, whitespace, extended, all or "
      "0..255)";
  // Also ends with an open quote. The same sentence serves a missing start, a third number, a bare
  // 0x and a number too large for 64 bits.
  const std::string offsets =
      "--range: START:END with byte offsets, decimal or 0x hex, END may be left out (e.g. "
      "0:1000000 or 0x100000:), not '";
  // Follows the whole argument as typed, so -3f and -f3 are each quoted complete and not by the
  // letter or digit that failed.
  const std::string digits =
      ": a minimum given as -N is an argument of its own, before the files (-n N may stand "
      "anywhere)";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Some values are refused for what they come to: 4294967296 is 2^32, whose low 32 bits are 0,
  // and 08 is octal with a digit octal lacks. A value joined to a short option starts right after
  // the letter, so -j=4 is read as '=4'. Among joined flags only the failing letter is named: -fx
  // gives -x. A message may name another option than the one typed: --min 4294967296 is reported
  // under --bytes, and -o under --radix. Names differing only in case, such as koi8-r and KOI8-R,
  // count as a repeat.
  const Case cases[] = {
      {{"a.bin", "b.bin", "--bogus"}, "unknown option --bogus"},
      {{"-", "--memory", "1-1"}, "give either FILE or --memory, not both"},
      {{"--memory", "40-40", "data.bin"}, "give either FILE or --memory, not both"},
      {{"data.bin", "--memory=1-1"}, "give either FILE or --memory, not both"},
      {{"--frobnicate=1", "data.bin"}, "unknown option --frobnicate"},
      {{"-x", "data.bin"}, "unknown option -x"},
      {{"-fx"}, "unknown option -x"},
      {{"--m", "data.bin"}, "ambiguous option --m (--memory, --memory-image or --min)"},
      {{"--=x", "data.bin"}, "an option without a name: --"},
      {{"--help=x"}, "--help takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--all=yes", "data.bin"}, "--all takes no value"},
      {{"-d", "data.bin"},
       "--data is refused: whole files are always read (strings -d reads only the data "
       "sections of object files, which this tool does not tell apart)"},
      {{"-Telf64-x86-64", "data.bin"},
       "--target: refused: there are no object file formats here, whole files are always read"},
      {{"data.bin", "-n"}, "-n needs a value"},
      {{"--bytes"}, "--bytes needs a value"},
      {{"-n", "0", "data.bin"}, "--bytes: a minimum of 0 ('0') finds nothing: give 1 or more"},
      {{"--min", "4294967296", "data.bin"},
       "--bytes: a minimum of 0 ('4294967296') finds nothing: give 1 or more"},
      {{"-n", "", "data.bin"}, "--bytes: a minimum of 0 ('') finds nothing: give 1 or more"},
      {{"-0", "data.bin"}, "-0: a minimum of 0 finds nothing: give 1 or more"},
      {{"-n", "5x", "data.bin"}, "--bytes: not a number: '5x' (decimal, 0x hex or 0 octal)"},
      {{"-n", "4 ", "data.bin"}, "--bytes: not a number: '4 ' (decimal, 0x hex or 0 octal)"},
      {{"--min=08", "data.bin"}, "--min: not a number: '08' (decimal, 0x hex or 0 octal)"},
      {{"-n", "0x", "data.bin"}, "--bytes: not a number: '0x' (decimal, 0x hex or 0 octal)"},
      {{"-3f", "data.bin"}, "-3f" + digits},
      {{"-f3", "data.bin"}, "-f3" + digits},
      {{"data.bin", "-3"}, "-3" + digits},
      {{"--classes", "latin,greek", "data.bin"}, "--classes: unknown class 'greek" + classes},
      {{"--classes", "", "data.bin"}, "--classes: unknown class '" + classes},
      {{"--classes=latin,", "data.bin"}, "--classes: unknown class '" + classes},
      {{"--classes", "256", "data.bin"}, "--classes: a bit word is 0..255, not 256"},
      {{"-e", "auto,utf-8", "data.bin"},
       "--encoding: auto chooses among all the encodings it reads by itself: give it alone, "
       "not in 'auto,utf-8'"},
      {{"--format=report", "--print-encoding", "a.bin"},
       "--print-encoding is for --format lines (the report is code page 866 and names each "
       "file in its header)"},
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
       "--encoding: cp866 is given twice in 'cp866,cp866' (each at most once)"},
      {{"-e", "koi8-r,KOI8-R", "-Ux"},
       "--encoding: koi8-r is given twice in 'koi8-r,KOI8-R' (each at most once)"},
      {{"--encoding", "utf-32"}, "--encoding: unknown encoding 'utf-32'" + encodings},
      {{"-e", "cp886"}, "--encoding: unknown encoding 'cp886'; did you mean cp866?" + encodings},
      {{"-e", "windows1252"},
       "--encoding: unknown encoding 'windows1252'; did you mean cp1251?" + encodings},
      {{"-e", "q"}, "--encoding: unknown encoding 'q'" + encodings},
      {{"-e", "Autp"}, "--encoding: unknown encoding 'Autp'; did you mean auto?" + encodings},
      // strings refuses more than one letter at once, whatever -U says.
      {{"-e", "ll", "-Ux"}, "--encoding: unknown encoding 'll'" + encodings},
      {{"--encoding", "cp866,"}, "--encoding: an empty name in 'cp866,'" + encodings},
      {{"-U", "show"},
       "--unicode: default, invalid, locale, escape, hex, highlight, d, i, l, e, x or h, not "
       "'show'"},
      {{"--unicode=esc"},
       "--unicode: default, invalid, locale, escape, hex, highlight, d, i, l, e, x or h, not "
       "'esc'"},
      {{"--format", "csv"}, "--format: report, lines or json, not 'csv'"},
      {{"--output-encoding", "koi8-r"}, "--output-encoding: utf-8 or cp866, not 'koi8-r'"},
      {{"-t", "b"}, "--radix: d, o or x, not 'b'"},
      {{"-t", "xx"}, "--radix: d, o or x, not 'xx'"},
      {{"--format=report", "-t", "x", "a.bin"},
       "--radix is for --format lines (the report is code page 866 and names each file in "
       "its header)"},
      {{"--format=report", "-o", "a.bin"},
       "--radix is for --format lines (the report is code page 866 and names each file in "
       "its header)"},
      {{"--format=json", "-f", "a.bin"},
       "--print-file-name is for --format lines (JSON Lines give every run's file and "
       "offset, in UTF-8)"},
      {{"--format=json", "-e", "auto", "--print-encoding", "a.bin"},
       "--print-encoding is for --format lines (JSON Lines give every run's encoding)"},
      {{"--format=json", "-s", ":", "a.bin"},
       "--output-separator is for --format lines (JSON Lines give every run's file and "
       "offset, in UTF-8)"},
      {{"--format=report", "--output-encoding=cp866", "a.bin"},
       "--output-encoding is for --format lines (the report is code page 866 and names each "
       "file in its header)"},
      {{"--report", std::string(260, 'r'), "data.bin"},
       "report path too long (260 bytes; at most 255): " + std::string(260, 'r')},
      // Counted in code page 866, where a Cyrillic letter is one byte.
      {{"--report", Cyrillic(256), "data.bin"},
       "report path too long (256 bytes; at most 255): " + Cyrillic(256)},
  };
  for (const Case& c : cases) {
    // Only a label for failure output; the test for an empty list keeps args[0] from being read
    // where there is none.
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << name;
    // Checked even if the parse wrongly succeeds, so a failure also prints whatever message there
    // was.
    EXPECT_EQ(p.error, c.error) << name;
  }
}

TEST(ScanOptions, HelpListsEveryRowOfTheTable) {
  const std::string help = launcher::ScanHelp();
  for (const auto& row : launcher::ScanOptionTable().rows) {
    // Unlisted rows are still parsed, and EveryOptionInEachOfItsForms still demands a case for
    // them; they are only left out of the help.
    if (row.listing == launcher::Listing::kUnlisted) continue;
    // The digits row has no name to list, so it appears as -N. For the others the text comes from
    // ListedNames, with the listing kind deciding which names are shown.
    const std::string names = row.digits ? "-N"
                                         : launcher::ListedNames(row.short_name, row.long_name,
                                                                 row.value_name, row.listing);
    // At the start of its line, or beside the option before it; then its help or the next.
    const std::string listed =
        (row.listing == launcher::Listing::kBesidePrevious ? ", " : "\n  ") + names;
    // An assertion that ends the test, because the position is used for substr next and npos would
    // not be a valid start.
    const std::size_t at = help.find(listed);
    ASSERT_NE(at, std::string::npos) << names;
    // Two characters tell a complete entry from the start of a longer one: two spaces lead to the
    // help text, and a comma with a space to an option listed beside this one. Anything else means
    // that more of a name or value follows.
    const std::string after = help.substr(at + listed.size(), 2);
    EXPECT_TRUE(after == "  " || after == ", ") << names;
  }
  // Every canonical encoding name.
  for (const Encoding e : kEveryEncoding)
    EXPECT_NE(help.find(std::string(" ") + EncodingName(e)), std::string::npos) << EncodingName(e);
  // It fits a terminal of 80 columns.
  std::size_t at = 0;
  while (at < help.size()) {
    // Relies on a newline after every line, the last one included, since the next search starts
    // just past it.
    const std::size_t end = help.find('\n', at);
    // The length leaves out the newline and counts bytes, which equal columns as long as the help
    // is plain ASCII.
    EXPECT_LE(end - at, 79u) << help.substr(at, end - at);
    at = end + 1;
  }
  // The checks above cover the structure; this one holds the whole text against the golden file,
  // so an intended change to an option's help has to be made there too.
  EXPECT_TRUE(test_support::MatchesGoldenText(
      test_support::SourcePath("tests/launcher/golden/tolvern_scan_help.txt"), help));
}

}  // namespace
