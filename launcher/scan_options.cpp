#include "launcher/scan_options.h"

#include <algorithm>

#include "base/cp866.h"
#include "launcher/class_list.h"
#include "launcher/command_line.h"
#include "launcher/host_files.h"
#include "launcher/option_values.h"
#include "launcher/scan_plan_options.h"

using namespace base;
using namespace tolvern;

namespace launcher {

namespace {

using Row = OptionRow<ScanOptions>;

constexpr std::string_view kSources = "Sources";
constexpr std::string_view kWhat = "What to find";
constexpr std::string_view kOutput = "Output";
constexpr std::string_view kWork = "Work";

bool SetMemoryRange(ScanOptions& o, const std::string& v, std::string& why) {
  const std::size_t dash = v.find('-');
  std::int32_t first, last;
  if (dash == std::string::npos || !ParseHex(v.substr(0, dash), 4, first) ||
      !ParseHex(v.substr(dash + 1), 4, last)) {
    why = "FIRST-LAST with 1 to 4 hex digits each (e.g. A000-AFFF), not '" + v + "'";
    return false;
  }
  if (first > last) {
    why = "the first segment " + v.substr(0, dash) + " is above the last " + v.substr(dash + 1);
    return false;
  }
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

bool SetMinimum(ScanOptions& o, const std::string& v, std::string& why) {
  long n;
  if (!TakeDecimal(v, 1, 254, "a length 1..254", n, why)) return false;
  o.settings.MinLength = static_cast<std::uint8_t>(n);
  return true;
}

// A comma list of the encodings, each at most once (a name given twice would print its runs
// twice, which no one asks for).
bool SetEncodings(ScanOptions& o, const std::string& v, std::string& why) {
  std::vector<Encoding> encodings;
  std::string unknown;
  if (!ParseEncodingList(v, encodings, unknown)) {
    why = (unknown.empty() ? std::string("an empty name in '") + v + "'"
                           : "unknown encoding '" + unknown + "'") +
          " (use " + EncodingNames() + ", or a comma list of them)";
    return false;
  }
  for (std::size_t i = 0; i < encodings.size(); ++i) {
    if (std::find(encodings.begin(), encodings.begin() + static_cast<std::ptrdiff_t>(i),
                  encodings[i]) != encodings.begin() + static_cast<std::ptrdiff_t>(i)) {
      why = std::string(EncodingName(encodings[i])) + " is given twice in '" + v + "' (each of " +
            EncodingNames() + " at most once)";
      return false;
    }
  }
  o.encodings = std::move(encodings);
  return true;
}

constexpr NamedValue<ScanFormat> kFormats[] = {
    {"report", ScanFormat::kReport}, {"lines", ScanFormat::kLines}, {"json", ScanFormat::kJson}};
constexpr NamedValue<LinesEncoding> kOutputEncodings[] = {{"utf-8", LinesEncoding::kUtf8},
                                                          {"cp866", LinesEncoding::kCp866}};
constexpr NamedValue<LinesRadix> kRadixes[] = {
    {"d", LinesRadix::kDecimal}, {"o", LinesRadix::kOctal}, {"x", LinesRadix::kHex}};

constexpr Row kRows[] = {
    {.long_name = "--memory",
     .value_name = "FIRST-LAST",
     .help = "read real-mode memory from segment FIRST offset 0\n"
             "through segment LAST offset 15 (1 to 4 hex digits\n"
             "each, e.g. A000-AFFF) instead of files",
     .group = kSources,
     .set = SetMemoryRange},
    {.long_name = "--memory-image",
     .value_name = "FILE",
     .help = "the memory --memory reads: the first MiB of FILE\n"
             "(default: the emulated machine's own memory)",
     .group = kSources,
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return (o.have_image = TakeFileName(v, o.image_path, why)); }},
    {.long_name = "--min",
     .short_name = 'n',
     .value_name = "N",
     .help = "shortest run written, in characters, 1..254\n"
             "(default 5)",
     .group = kWhat,
     .set = SetMinimum},
    {.long_name = "--classes",
     .value_name = "LIST",
     .help = "comma list of latin, cyrillic, space, digits,\n"
             "punct, or all, or a bit word 0..31 (1 latin,\n"
             "2 cyrillic, 4 space, 8 digits, 16 punct;\n"
             "default latin,space)",
     .group = kWhat,
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return ParseClassList(v, o.settings.ClassFlags, why); }},
    {.long_name = "--encoding",
     .value_name = "LIST",
     .help = "what the sources are written in, a comma list of\n"
             "cp866, cp1251, koi8-r, iso-8859-5, utf-8, utf-16le,\n"
             "utf-16be (default cp866)",
     .group = kWhat,
     .set = SetEncodings},
    {.long_name = "--format",
     .value_name = "FORMAT",
     .help = "report (the program's, code page 866, CR LF, a\n"
             "header per source), lines (a run per line, LF),\n"
             "json (JSON Lines) (default report)",
     .group = kOutput,
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return TakeNamed<ScanFormat>(kFormats, v, o.format, why); }},
    {.long_name = "--report",
     .value_name = "FILE|-",
     .help = "where it goes; - is standard output (default\n"
             "TOLVERN.REP for report, standard output otherwise)",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           return (o.report_given = TakeFileName(v, o.report_path, why));
         }},
    {.long_name = "--output-encoding",
     .value_name = "ENC",
     .help = "lines: utf-8 or cp866 (default utf-8)",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           return (o.output_encoding_given =
                       TakeNamed<LinesEncoding>(kOutputEncodings, v, o.lines.encoding, why));
         }},
    {.long_name = "--radix",
     .short_name = 't',
     .value_name = "d|o|x",
     .help = "lines: each run's byte offset in its source first,\n"
             "decimal, octal or hex, as strings -t (default none)",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           return TakeNamed<LinesRadix>(kRadixes, v, o.lines.radix, why);
         }},
    {.long_name = "--print-file-name",
     .short_name = 'f',
     .help = "lines: the source's name and \": \" first, as\n"
             "strings -f (default off)",
     .group = kOutput,
     .set =
         [](ScanOptions& o, const std::string&, std::string&) {
           o.lines.print_name = true;
           return true;
         }},
    {.long_name = "--jobs",
     .short_name = 'j',
     .value_name = "N",
     .help = "threads scanning a file's chunks, 1..1024 (default:\n"
             "the processors this process may use); the output\n"
             "is the same for every N",
     .group = kWork,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           long n;
           if (!TakeDecimal(v, 1, kMaxScanJobs,
                            "a number of threads 1.." + std::to_string(kMaxScanJobs), n, why))
             return false;
           o.plan.jobs = static_cast<unsigned>(n);
           return true;
         }},
    {.long_name = "--range",
     .value_name = "START:END",
     .help = "only the runs that begin at bytes [START, END) of\n"
             "each source, each whole; decimal or 0x hex, END\n"
             "may be left out; the header only from 0, so the\n"
             "outputs of consecutive ranges add up to the whole\n"
             "(default all)",
     .group = kWork,
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           return ParseByteRange(v, o.plan.first_byte, o.plan.end_byte, why);
         }},
    {.long_name = "--help",
     .short_name = 'h',
     .help = "show this help",
     .set = SetFlag<&ScanOptions::help>,
     .listing = Listing::kLongNameOnly,
     .ends_reading = true},
    {.long_name = "--version",
     .help = "show the version",
     .set = SetFlag<&ScanOptions::version>,
     .ends_reading = true},
};

bool AddSource(ScanOptions& o, const std::string& operand, std::string&) {
  o.sources.push_back(operand);
  return true;
}

constexpr OptionTable<ScanOptions> kTable{kRows, AddSource};

constexpr HelpOperand kOperands[] = {{.name = "SOURCE...",
                                      .help = "files read in turn; - is standard input, as is\n"
                                              "no SOURCE without --memory",
                                      .group = kSources}};

constexpr HelpPage kHelpPage{
    .intro =
        "Usage: tolvern-scan [OPTIONS] [SOURCE... | --memory FIRST-LAST]\n"
        "\n"
        "Writes every run of characters from the selected classes that is at least the\n"
        "minimum length: by default to a report, one line per run, in code page 866 with\n"
        "CR LF line ends, as the program writes it.\n",
    .operands = kOperands,
    .closing =
        "A source is checked and opened before the report is made or emptied, and a\n"
        "report (or standard output) that is a source or the memory image is refused.\n"
        "A pipe is waited for until its other end opens. A report file is locked for the\n"
        "run: a second run writing it at the same time is refused and leaves it whole.\n"
        "A source that cannot be found stops the run before anything is written; one\n"
        "that cannot be opened or read later is told, and the run goes on (exit 1).\n"
        "\n"
        "Exit status: 0 done, 1 the run failed or a report or source was not written or\n"
        "read whole, 2 bad options (among them a report that is a source, a report\n"
        "locked by another run, and --memory 0-0).\n"};

// A host path given on the command line must fit a DOS name (255 bytes).
bool FitsDosName(const std::string& path, const char* what, std::string& error) {
  Text name;
  if (DosNameOfHostPath(path, name)) return true;
  error = std::string(what) + " path too long (" +
          std::to_string(cp866::FromUtf8(path, '?').size()) + " bytes; at most 255): " + path;
  return false;
}

// The options that shape lines are refused with another format rather than left unused.
bool LinesOptionsAgree(const ScanOptions& o, std::string& error) {
  if (o.format == ScanFormat::kLines) return true;
  const char* given = o.lines.radix != LinesRadix::kNone ? "--radix"
                      : o.lines.print_name               ? "--print-file-name"
                      : o.output_encoding_given          ? "--output-encoding"
                                                         : nullptr;
  if (given == nullptr) return true;
  error = std::string(given) + " is for --format lines (" +
          (o.format == ScanFormat::kReport
               ? "the report is code page 866 and names each source in its header)"
               : "JSON Lines give every run's source and offset, in UTF-8)");
  return false;
}

}  // namespace

const OptionTable<ScanOptions>& ScanOptionTable() {
  return kTable;
}

std::string ScanHelp() {
  return HelpText(kHelpPage, kTable);
}

bool ParseScanOptions(int argc, char** argv, ScanOptions& options, std::string& error) {
  options = ScanOptions{};
  options.plan.jobs = AvailableProcessors();
  if (!ReadCommandLine(argc, argv, kTable, options, error)) return false;
  if (options.help || options.version) return true;
  if (!options.sources.empty() && options.have_memory) {
    error = "give either SOURCE or --memory, not both";
    return false;
  }
  if (!LinesOptionsAgree(options, error)) return false;
  if (options.sources.empty() && !options.have_memory) options.sources.push_back(kStandardInput);
  options.to_stdout = options.report_path == "-" ||
                      (!options.report_given && options.format != ScanFormat::kReport);
  if (!options.to_stdout && !FitsDosName(options.report_path, "report", error)) return false;
  for (const std::string& source : options.sources)
    if (source != kStandardInput && !FitsDosName(source, "source", error)) return false;
  return true;
}

}  // namespace launcher
