/*
 * Turns tolvern-scan's command line into a ScanOptions and makes the help from the same table. A
 * row of kRows ties an option's spelling and help to a setter, which stores the value or returns
 * false with the reason in `why`. What depends on several options is only noted in `given` by the
 * setters. ParseScanOptions settles it once the whole line is read: the minimum, a put-off
 * encoding error, options that do not fit the format, and the defaults. Settling any of it earlier
 * would make the result depend on the order in which the options were typed.
 */
#include "launcher/scan_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/cp866.h"
#include "launcher/class_list.h"
#include "launcher/command_line.h"
#include "launcher/gnu_command_line.h"
#include "launcher/host_files.h"
#include "launcher/option_values.h"
#include "launcher/scan_plan_options.h"

using namespace base;
using namespace tolvern;

namespace launcher {

namespace {

using Row = OptionRow<ScanOptions>;

// Group names of the help. The FILE operand uses kFiles as the --memory rows do, so the two carry
// the same group.
constexpr std::string_view kFiles = "Files";
constexpr std::string_view kWhat = "What to find";
constexpr std::string_view kOutput = "Output";
constexpr std::string_view kWork = "Work";

// Splits at the first dash and stores nothing until the checks have passed, so a refused value
// leaves the options untouched. A000-AFFF gives 0xA000 and 0xAFFF: from A000:0 through AFFF:15
// that is 0x1000 paragraphs of 16 bytes, 64 KiB.
bool SetMemoryRange(ScanOptions& o, const std::string& v, std::string& why) {
  const std::size_t dash = v.find('-');
  std::int32_t first, last;
  // The test for a missing dash must come first: npos + 1 wraps to 0, so both substr calls would
  // take the whole text and "A000" would pass as A000-A000.
  if (dash == std::string::npos || !ParseHex(v.substr(0, dash), 4, first) ||
      !ParseHex(v.substr(dash + 1), 4, last)) {
    why = "FIRST-LAST with 1 to 4 hex digits each (e.g. A000-AFFF), not '" + v + "'";
    return false;
  }
  if (first > last) {
    why = "the first segment " + v.substr(0, dash) + " is above the last " + v.substr(dash + 1);
    return false;
  }
  // Four hex digits keep the sum far from overflow (at most 0x1FFFE), and it is 0 just for 0-0;
  // 0-1 passes.
  if (first + last == 0) {
    why = "the range " + v + " names no source";
    return false;
  }
  o.settings.FirstSegment = first;
  o.settings.LastSegment = last;
  o.memory_range = v;
  o.have_memory = true;
  return true;
}

// -n's number as strings reads it: strtoul with its prefixes (0x hex, 0 octal), spaces and a
// sign in front, nothing after; too large is the largest, then cut to 32 bits. A minimum of 0
// is refused once every option is read, since -N may still replace it.
bool SetMinimum(ScanOptions& o, const std::string& v, std::string& why) {
  char* end = nullptr;
  // strtoul tells of overflow only through errno and does not clear it on success, so an ERANGE
  // left from an earlier call would turn a good number into the largest.
  errno = 0;
  const unsigned long n = std::strtoul(v.c_str(), &end, 0);
  // "12k" stops at the k and is refused. An empty value has nothing left over, so it passes here
  // as 0 and SettleMinimum refuses it.
  if (*end != '\0') {
    why = "not a number: '" + v + "' (decimal, 0x hex or 0 octal)";
    return false;
  }
  // So 0x10 is 16 and 010 is 8. A sign wraps: -1 becomes 4294967295. Where long has 64 bits,
  // 4294967296 is cut to 0, which SettleMinimum then refuses unless a -N replaces it.
  o.min_length = errno == ERANGE ? UINT32_MAX : static_cast<std::uint32_t>(n);
  o.given.min = v;
  return true;
}

// A comma list of the encodings, each at most once (a name given twice would print its runs
// twice, which no one asks for). A single letter that names none is refused only once all
// options are read, as strings refuses it: any -U but default reads bytes whatever -e says.
bool SetEncodings(ScanOptions& o, const std::string& v, std::string& why) {
  std::vector<Encoding> encodings;
  std::string unknown;
  // A later -e starts afresh: the error put off by an earlier one and its auto are dropped first,
  // so an unknown letter followed by -e S ends without an error.
  o.given.encoding_error.clear();
  o.auto_encoding = false;
  if (v == "auto") {
    o.auto_encoding = true;
    // The list stays empty for auto, and given.encodings keeps FillDefaults from putting the
    // format's default into it.
    o.encodings.clear();
    o.given.encodings = true;
    return true;
  }
  // The commas belong to the patterns, so just a whole item "auto" matches: "auto,cp866" is
  // refused here with its own reason, while "autox" goes on to ParseEncodingList.
  if (v.size() > 4 &&
      (v.starts_with("auto,") || v.ends_with(",auto") || v.find(",auto,") != std::string::npos)) {
    why = "auto chooses among all the encodings it reads by itself: give it alone, not in '" + v +
          "'";
    return false;
  }
  if (!ParseEncodingList(v, encodings, unknown)) {
    const std::string nearest = NearestEncodingName(unknown, {"auto"});
    const std::string reason =
        (unknown.empty() ? "an empty name in '" + v + "'"
                         : "unknown encoding '" + unknown + "'" +
                               (nearest.empty() ? "" : "; did you mean " + nearest + "?")) +
        " (use " + EncodingNames() + ", strings' letters s S l b L B, a comma list, or auto)";
    // A longer value fails at once. For a single character the error is kept and the setter
    // succeeds, leaving o.encodings and given.encodings as they were; ParseScanOptions raises the
    // error later if the -U mode is still kBytes.
    if (v.size() != 1) {
      why = reason;
      return false;
    }
    o.given.encoding_error = "--encoding: " + reason;
    return true;
  }
  // Looks for each item among those before it, so the first has an empty range to search. Values
  // are compared, not spellings, so two names of one encoding count as given twice. The message
  // shows the encoding's own name, which may differ from what was typed.
  for (std::size_t i = 0; i < encodings.size(); ++i) {
    if (std::find(encodings.begin(), encodings.begin() + static_cast<std::ptrdiff_t>(i),
                  encodings[i]) != encodings.begin() + static_cast<std::ptrdiff_t>(i)) {
      why = std::string(EncodingName(encodings[i])) + " is given twice in '" + v +
            "' (each at most once)";
      return false;
    }
  }
  o.encodings = std::move(encodings);
  o.given.encodings = true;
  return true;
}

// Words and single letters lead to the same six modes. Mind the letters: h is highlight, and hex
// is x.
constexpr NamedValue<Utf8Display> kUnicodeModes[] = {
    {"default", Utf8Display::kBytes}, {"invalid", Utf8Display::kInvalid},
    {"locale", Utf8Display::kLocale}, {"escape", Utf8Display::kEscape},
    {"hex", Utf8Display::kHex},       {"highlight", Utf8Display::kHighlight},
    {"d", Utf8Display::kBytes},       {"i", Utf8Display::kInvalid},
    {"l", Utf8Display::kLocale},      {"e", Utf8Display::kEscape},
    {"x", Utf8Display::kHex},         {"h", Utf8Display::kHighlight},
};

// Options of strings' that ask for what this tool does not do.
bool RefuseData(ScanOptions&, const std::string&, std::string& why) {
  why =
      "--data is refused: whole files are always read (strings -d reads only the data "
      "sections of object files, which this tool does not tell apart)";
  return false;
}

// The target's name is not looked at: whatever it is, the setter fails with the same reason.
bool RefuseTarget(ScanOptions&, const std::string&, std::string& why) {
  why = "refused: there are no object file formats here, whole files are always read";
  return false;
}

constexpr NamedValue<ScanFormat> kFormats[] = {
    {"report", ScanFormat::kReport}, {"lines", ScanFormat::kLines}, {"json", ScanFormat::kJson}};
constexpr NamedValue<LinesEncoding> kOutputEncodings[] = {{"utf-8", LinesEncoding::kUtf8},
                                                          {"cp866", LinesEncoding::kCp866}};
constexpr NamedValue<LinesRadix> kRadixes[] = {
    {"d", LinesRadix::kDecimal}, {"o", LinesRadix::kOctal}, {"x", LinesRadix::kHex}};

// The table feeds both the command line reader and the help, so a row changed here changes both.
// claims_abbreviations stands on options that strings has too: --r could be --radix, --report or
// --range, and the mark on --radix alone lets it win, as the closing text of the help promises. A
// new option of this tool's own should go without the mark, or it would compete with those of
// strings.
constexpr Row kRows[] = {
    {.long_name = "--all",
     .short_name = 'a',
     .help = "whole files are read, always (as strings -a)",
     .group = kFiles,
     .set = [](ScanOptions&, const std::string&, std::string&) { return true; },
     .claims_abbreviations = true},
    {.long_name = "--data",
     .short_name = 'd',
     .help = "refused: no object formats here, whole files\n"
             "are always read",
     .group = kFiles,
     .set = RefuseData,
     .claims_abbreviations = true},
    {.long_name = "--target",
     .short_name = 'T',
     .value_name = "NAME",
     .help = "refused, as -d",
     .group = kFiles,
     .set = RefuseTarget,
     .claims_abbreviations = true},
    {.long_name = "--memory",
     .value_name = "FIRST-LAST",
     .help = "read real-mode memory from segment FIRST\n"
             "offset 0 through segment LAST offset 15 (1 to\n"
             "4 hex digits each, e.g. A000-AFFF), not files",
     .group = kFiles,
     .set = SetMemoryRange},
    {.long_name = "--memory-image",
     .value_name = "FILE",
     .help = "the memory --memory reads: the first MiB of\n"
             "FILE (default: the emulated machine's own)",
     .group = kFiles,
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return (o.have_image = TakeFileName(v, o.image_path, why)); }},
    {.long_name = "--bytes",
     .short_name = 'n',
     .value_name = "N",
     .help = "shortest run written, in characters: any\n"
             "number from 1 up, as strings reads it (0x hex,\n"
             "0 octal); default 4, for the report 5",
     .group = kWhat,
     .set = SetMinimum,
     .claims_abbreviations = true},
    {.long_name = "--min",
     .value_name = "N",
     .set = SetMinimum,
     .listing = Listing::kBesidePrevious},
    {.value_name = "N",
     .help = "the same as -n N, an argument of its own\n"
             "before the files (-12)",
     .group = kWhat,
     .set =
         [](ScanOptions& o, const std::string& v, std::string&) {
           // Only the text is kept. SettleMinimum converts it after the whole line is read, which
           // is how it wins over an -n standing later.
           o.given.digits = v;
           return true;
         },
     .digits = true},
    {.long_name = "--encoding",
     .short_name = 'e',
     .value_name = "LIST",
     .help = "what the files are written in: strings'\n"
             "letters s (7-bit, the default), S (8-bit), l b\n"
             "(16-bit little, big endian), L B (32-bit), or a\n"
             "comma list of cp866, cp1251, koi8-r, koi8-u,\n"
             "iso-8859-5, mac-cyrillic, utf-8, utf-16le,\n"
             "utf-16be, utf-32le, utf-32be, ascii, 8bit,\n"
             "ascii16le, ascii16be, ascii32le, ascii32be\n"
             "(iconv's names too: utf8, windows-1251, ibm866,\n"
             "...); or auto: each byte range once, as ASCII,\n"
             "UTF-8, UTF-16 or the Cyrillic code page a model\n"
             "of Russian and Ukrainian likes best; the\n"
             "report's default is cp866",
     .group = kWhat,
     .set = SetEncodings,
     .claims_abbreviations = true},
    {.long_name = "--classes",
     .value_name = "LIST",
     .help = "comma list of printable (strings' own: TAB,\n"
             "0x20-0x7E), whitespace (-w's), latin, cyrillic,\n"
             "space, digits, punct, all (those five),\n"
             "extended (Ё ё Є є І і Ї ї Ґ ґ Ў ў\n"
             "№), or a bit word 0..255 (1 latin, 2\n"
             "cyrillic, 4 space, 8 digits, 16 punct, 32\n"
             "printable, 64 whitespace, 128 extended);\n"
             "default printable,cyrillic (the letters\n"
             "where the encoding has them), for the report\n"
             "latin,space",
     .group = kWhat,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           // The flag records that the class word was chosen, which keeps FillDefaults from
           // overwriting it, even when the chosen word equals a default.
           return (o.given.classes = ParseClassList(v, o.settings.ClassFlags, why));
         }},
    {.long_name = "--include-all-whitespace",
     .short_name = 'w',
     .help = "LF, VT, FF and CR in runs too",
     .group = kWhat,
     .set =
         [](ScanOptions& o, const std::string&, std::string&) {
           // Not added to ClassFlags yet: a --classes later on the line would overwrite the bit.
           // FillDefaults adds it at the end.
           o.given.whitespace = true;
           return true;
         },
     .claims_abbreviations = true},
    {.long_name = "--unicode",
     .short_name = 'U',
     .value_name = "MODE",
     .help = "UTF-8 as strings -U shows it: default,\n"
             "invalid, locale, escape, hex, highlight (or\n"
             "d i l e x h); all but default read bytes as\n"
             "-e S does",
     .group = kWhat,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           return TakeNamed<Utf8Display>(kUnicodeModes, v, o.unicode, why);
         },
     .claims_abbreviations = true},
    {.long_name = "--format",
     .value_name = "FORMAT",
     .help = "lines (the default: a run per line, as\n"
             "strings), json (JSON Lines) or report (the DOS\n"
             "program's: code page 866, CR LF, a header per\n"
             "file)",
     .group = kOutput,
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return TakeNamed<ScanFormat>(kFormats, v, o.format, why); }},
    {.long_name = "--report",
     .value_name = "FILE|-",
     .help = "where it goes; - is standard output (default:\n"
             "standard output, TOLVERN.REP for the report)",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           // The flag matters beside the path: without --report, lines and json go to standard
           // output, while the same path typed by the user names a file to be made.
           return (o.report_given = TakeFileName(v, o.report_path, why));
         }},
    {.long_name = "--print-file-name",
     .short_name = 'f',
     .help = "lines: the file's name and \": \" first",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string&, std::string&) {
           o.lines.print_name = true;
           return true;
         },
     .claims_abbreviations = true},
    {.long_name = "--radix",
     .short_name = 't',
     .value_name = "d|o|x",
     .help = "lines: each run's byte offset first, in\n"
             "decimal, octal or hex",
     .group = kOutput,
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return TakeNamed<LinesRadix>(kRadixes, v, o.lines.radix, why); },
     .claims_abbreviations = true},
    {.long_name = "--print-encoding",
     .help = "lines: each run's encoding (the one auto\n"
             "chose) and a space, after its offset",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string&, std::string&) {
           o.lines.print_encoding = true;
           return true;
         }},
    {.short_name = 'o',
     .help = "the same as -t o",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string&, std::string&) {
           // Shares its field with -t, so the later of the two on the line stands.
           o.lines.radix = LinesRadix::kOctal;
           return true;
         }},
    {.long_name = "--output-separator",
     .short_name = 's',
     .value_name = "SEP",
     .help = "lines: SEP after each run instead of a line end",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string& v, std::string&) {
           o.lines.separator = v;
           // An empty separator is a value as well, so LinesOptionsAgree needs this flag to know
           // that the option was given.
           o.given.separator = true;
           return true;
         },
     .claims_abbreviations = true},
    {.long_name = "--output-encoding",
     .value_name = "ENC",
     .help = "lines: utf-8 (default) or cp866, the names of\n"
             "-f too",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           // Set even for utf-8, the default, so that LinesOptionsAgree refuses the option with
           // another format whatever its value.
           return (o.given.output_encoding =
                       TakeNamed<LinesEncoding>(kOutputEncodings, v, o.lines.encoding, why));
         }},
    {.long_name = "--jobs",
     .short_name = 'j',
     .value_name = "N",
     .help = "threads scanning a file's chunks, 1..1024\n"
             "(default: the processors this process may\n"
             "use); the output is the same for every N",
     .group = kWork,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           long n;
           if (!TakeDecimal(v, 1, kMaxScanJobs,
                            "a number of threads 1.." + std::to_string(kMaxScanJobs), n, why))
             return false;
           // The value is within 1..kMaxScanJobs here, so the cast loses nothing. It replaces the
           // processor count that ParseScanOptions put there before reading.
           o.plan.jobs = static_cast<unsigned>(n);
           return true;
         }},
    {.long_name = "--range",
     .value_name = "START:END",
     .help = "only the runs that begin at bytes [START, END)\n"
             "of each file, each whole; decimal or 0x hex,\n"
             "END may be left out; the report's header only\n"
             "from 0, so the outputs of consecutive ranges\n"
             "add up to the whole (default all)",
     .group = kWork,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           return ParseByteRange(v, o.plan.first_byte, o.plan.end_byte, why);
         }},
    {.long_name = "--help",
     .short_name = 'h',
     .help = "show this help",
     .set = SetFlag<&ScanOptions::help>,
     .ends_reading = true,
     .claims_abbreviations = true},
    {.long_name = "--version",
     .short_name = 'v',
     .help = "show the version (-V too)",
     .set = SetFlag<&ScanOptions::version>,
     .ends_reading = true,
     .claims_abbreviations = true},
    {.short_name = 'V',
     .set = SetFlag<&ScanOptions::version>,
     .listing = Listing::kUnlisted,
     .ends_reading = true},
};

// Takes the operand unjudged and in the order typed: "-" is stored like a file name, and a name
// given twice is kept twice.
bool AddSource(ScanOptions& o, const std::string& operand, std::string&) {
  o.sources.push_back(operand);
  return true;
}

constexpr OptionTable<ScanOptions> kTable{kRows, AddSource};

constexpr HelpOperand kOperands[] = {{.name = "FILE...",
                                      .help = "read in turn; - is standard input, as is no\n"
                                              "FILE without --memory",
                                      .group = kFiles}};

// The text repeats facts that code decides, and they must change together: the 4 characters are
// SettleMinimum's default, and the refusal of --memory 0-0 is in SetMemoryRange.
constexpr HelpPage kHelpPage{
    .intro =
        "Usage: tolvern-scan [OPTIONS] [FILE... | --memory FIRST-LAST]\n"
        "\n"
        "tolvern-scan is strings that also reads Russian. It writes every run of at\n"
        "least 4 printable characters of each FILE, one per line, as GNU strings does,\n"
        "and takes strings' options with their meanings. Beyond them: the Cyrillic\n"
        "letters of the code pages and Unicode forms (-e cp1251), classes of\n"
        "characters, JSON Lines, threads, byte ranges, real-mode memory, and the DOS\n"
        "program's report.\n",
    .operands = kOperands,
    .closing =
        "A long option may be cut short where that names one option; where it names one\n"
        "of strings' and some of this tool's own, strings' wins (--r is --radix). @FILE\n"
        "reads options from FILE. A FILE that is missing, a directory or unreadable is\n"
        "told, and the rest are read (exit 1).\n"
        "\n"
        "The report: a FILE is checked and opened before the report is made or\n"
        "emptied, and a report (or standard output) that is a FILE or the memory image\n"
        "is refused. A pipe is waited for until its other end opens. A report file is\n"
        "locked for the run: a second run writing it at the same time is refused and\n"
        "leaves it whole.\n"
        "\n"
        "Exit status: 0 done, 1 a FILE could not be read whole or the output not\n"
        "written whole, 2 bad options (where strings exits 1), among them a report that\n"
        "is a FILE, a report locked by another run, and --memory 0-0.\n"};

// The options that shape lines are refused with another format rather than left unused.
bool LinesOptionsAgree(const ScanOptions& o, std::string& error) {
  if (o.format == ScanFormat::kLines) return true;
  // The first match in this order is named, not the first one typed: --format json -f -t x
  // complains of --radix. Short forms are told by the long name, so -o is also reported as
  // --radix.
  const char* given = o.lines.radix != LinesRadix::kNone ? "--radix"
                      : o.lines.print_name               ? "--print-file-name"
                      : o.lines.print_encoding           ? "--print-encoding"
                      : o.given.separator                ? "--output-separator"
                      : o.given.output_encoding          ? "--output-encoding"
                                                         : nullptr;
  if (given == nullptr) return true;
  // As a string_view, the comparison with "--print-encoding" below is of the text; on plain
  // pointers it would compare addresses.
  const std::string_view option = given;
  error = std::string(given) + " is for --format lines (" +
          (o.format == ScanFormat::kReport ? "the report is code page 866 and names each file "
                                             "in its header)"
           : option == "--print-encoding"  ? "JSON Lines give every run's encoding)"
                                           : "JSON Lines give every run's file and offset, in "
                                             "UTF-8)");
  return false;
}

// The minimum, as strings settles it once every option is read: a -N wins over every -n.
bool SettleMinimum(ScanOptions& o, std::string& error) {
  // A leading dash marks a -N given where it may not stand. It is refused before strtoul, which
  // would read the dash as a sign and wrap "-12" round to 4294967284 after the cut to 32 bits.
  if (!o.given.digits.empty()) {
    if (o.given.digits[0] == '-') {
      error = o.given.digits +
              ": a minimum given as -N is an argument of its own, before the files (-n N "
              "may stand anywhere)";
      return false;
    }
    errno = 0;
    // Base 10 whatever the first digit, unlike -n: -010 is 10, while -n 010 is 8.
    const unsigned long n = std::strtoul(o.given.digits.c_str(), nullptr, 10);
    o.min_length = errno == ERANGE ? UINT32_MAX : static_cast<std::uint32_t>(n);
  } else if (!o.given.min) {
    // Reached only when neither form was given. The format is final by now, so --format report
    // gives 5 wherever it stands on the line.
    o.min_length = o.format == ScanFormat::kReport ? 5 : 4;
  }
  // Tested last, so that it judges the number that won: -n 0 -5 passes with 5, and -5 -n 0 does
  // too, while -0 fails even beside -n 5.
  if (o.min_length != 0) return true;
  error = (o.given.digits.empty() ? "--bytes: a minimum of 0 ('" + o.given.min.value_or("") + "')"
                                  : "-" + o.given.digits + ": a minimum of 0") +
          " finds nothing: give 1 or more";
  return false;
}

// The format's defaults for what was not given.
void FillDefaults(ScanOptions& o) {
  const bool report = o.format == ScanFormat::kReport;
  // The flags in `given` decide, not the stored values, since a value equal to some default may
  // still have been asked for.
  if (!o.given.encodings) o.encodings = {report ? Encoding::kCp866 : Encoding::kAscii};
  if (!o.given.classes)
    o.settings.ClassFlags = report ? kClassLatin | kClassSpace : kClassPrintable | kClassCyrillic;
  // Must follow the class default, which assigns the whole word. By the help's bit values, lines
  // start from 32 + 2 = 34 and -w makes that 98; the report's 1 + 4 = 5 becomes 69. With --classes
  // given, the bit is added to the chosen word.
  if (o.given.whitespace) o.settings.ClassFlags |= kClassWhitespace;
}

}  // namespace

const OptionTable<ScanOptions>& ScanOptionTable() {
  return kTable;
}

std::string ScanHelp() {
  return HelpText(kHelpPage, kTable);
}

// Starts from fresh options, so nothing of an earlier parse remains. On false, `error` holds the
// reason and `options` may be half filled, so it must not be used for a run.
bool ParseScanOptions(int argc, char** argv, ScanOptions& options, std::string& error) {
  options = ScanOptions{};
  // Set before the reading, so that a --jobs on the line overrides it.
  options.plan.jobs = AvailableProcessors();
  if (!ReadGnuCommandLine(argc, argv, kTable, options, error)) return false;
  // Returns before the checks across options, so -n 0 --help still shows the help. The minimum,
  // sources and output are unsettled then, and the caller must look at these two flags first.
  if (options.help || options.version) return true;
  if (!SettleMinimum(options, error)) return false;
  // The error put off by SetEncodings counts only in the default -U mode; the others read bytes
  // whatever -e says, so the bad letter is passed over.
  if (!options.given.encoding_error.empty() && options.unicode == Utf8Display::kBytes) {
    error = options.given.encoding_error;
    return false;
  }
  if (!options.sources.empty() && options.have_memory) {
    error = "give either FILE or --memory, not both";
    return false;
  }
  if (!LinesOptionsAgree(options, error)) return false;
  FillDefaults(options);
  // Must come after the check above, or --memory alone would be refused for having a FILE. From
  // here on a run has either sources or a memory range, not both and not neither.
  if (options.sources.empty() && !options.have_memory) options.sources.push_back(kStandardInput);
  // "--report -" means standard output for any format. With no --report, lines and json go there
  // too, while the report format goes to the file named by report_path.
  options.to_stdout = options.report_path == "-" ||
                      (!options.report_given && options.format != ScanFormat::kReport);
  if (!options.to_stdout) {
    Text name;
    // The conversion serves only as a check that the path fits a DOS name, and `name` is dropped.
    // Standard output needs no such name, so it skips this.
    if (!DosNameOfHostPath(options.report_path, name)) {
      // The length is counted in code page 866, where a Cyrillic letter takes one byte and not the
      // two of UTF-8; characters it lacks count as one '?'.
      error = "report path too long (" +
              std::to_string(cp866::FromUtf8(options.report_path, '?').size()) +
              " bytes; at most 255): " + options.report_path;
      return false;
    }
  }
  return true;
}

}  // namespace launcher
