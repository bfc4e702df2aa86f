#include "launcher/scan_options.h"

#include "base/cp866.h"
#include "launcher/class_list.h"
#include "launcher/command_line.h"
#include "launcher/host_files.h"
#include "launcher/option_values.h"
#include "launcher/scan_plan_options.h"

namespace launcher {

namespace {

using Row = OptionRow<ScanOptions>;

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
  o.have_memory = true;
  return true;
}

constexpr Row kRows[] = {
    {.long_name = "--memory",
     .value_name = "FIRST-LAST",
     .help = "read real-mode memory from segment FIRST offset 0 through segment\n"
             "LAST offset 15 (1 to 4 hex digits each, e.g. A000-AFFF)",
     .set = SetMemoryRange},
    {.long_name = "--memory-image",
     .value_name = "FILE",
     .help = "the memory to read: the first MiB of FILE (default: the emulated\n"
             "machine's own memory)",
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return (o.have_image = TakeFileName(v, o.image_path, why)); }},
    {.long_name = "--min",
     .value_name = "N",
     .help = "shortest run written, 1..254 (default 5)",
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           long n;
           if (!ParseDecimal(v, n) || n < 1 || n > 254) {
             why = "a length 1..254, not '" + v + "'";
             return false;
           }
           o.settings.MinLength = static_cast<std::uint8_t>(n);
           return true;
         }},
    {.long_name = "--classes",
     .value_name = "LIST",
     .help = "comma list of latin, cyrillic, space, digits, punct, or all,\n"
             "or a bit word 0..31 (1 latin, 2 cyrillic, 4 space, 8 digits,\n"
             "16 punct; default latin,space)",
     .set = [](ScanOptions& o, const std::string& v,
               std::string& why) { return ParseClassList(v, o.settings.ClassFlags, why); }},
    {.long_name = "--report",
     .value_name = "FILE|-",
     .help = "the report (default TOLVERN.REP); - writes it to standard output",
     .set = SetFileName<&ScanOptions::report_path>},
    {.long_name = "--jobs",
     .short_name = 'j',
     .value_name = "N",
     .help = "threads scanning a file's chunks (default: the processors this\n"
             "process may use); the report is the same for every N",
     .set =
         [](ScanOptions& o, const std::string& v, std::string& why) {
           long n;
           if (!ParseDecimal(v, n) || n < 1 || n > kMaxScanJobs) {
             why = "a number of threads 1.." + std::to_string(kMaxScanJobs) + ", not '" + v + "'";
             return false;
           }
           o.plan.jobs = static_cast<unsigned>(n);
           return true;
         }},
    {.long_name = "--range",
     .value_name = "START:END",
     .help = "only the runs that begin at bytes [START, END) of the source, each\n"
             "whole; decimal or 0x hex, END may be left out; the header only\n"
             "from 0, so the reports of consecutive ranges add up to the whole",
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

bool SetSource(ScanOptions& o, const std::string& operand, std::string& why) {
  if (o.have_source) {
    why = "more than one SOURCE: " + o.source_path + " and " + operand;
    return false;
  }
  o.source_path = operand;
  o.have_source = true;
  return true;
}

constexpr OptionTable<ScanOptions> kTable{kRows, SetSource};

constexpr HelpOperand kOperands[] = {{.name = "SOURCE", .help = "a file to read"}};

constexpr HelpPage kHelpPage{
    .intro =
        "Usage: tolvern-scan [OPTIONS] (SOURCE | --memory FIRST-LAST)\n"
        "\n"
        "Writes every run of bytes from the selected character classes that is at least the\n"
        "minimum length to a report, one line per run, in code page 866 with CR LF line ends.\n",
    .operands = kOperands,
    .closing =
        "The source is checked and opened before the report is made or emptied, and a report\n"
        "(or standard output) that is the source or the memory image is refused. A pipe is\n"
        "waited for until its other end opens. A report file is locked for the run: a second\n"
        "run writing it at the same time is refused and leaves it whole.\n"
        "\n"
        "Exit status: 0 done, 1 the run failed or the report or source was not written or read\n"
        "whole, 2 bad options (among them a report that is the source, a report locked by\n"
        "another run, and --memory 0-0).\n"};

// A host path given on the command line must fit a DOS name (255 bytes).
bool FitsDosName(const std::string& path, const char* what, std::string& error) {
  Text name;
  if (DosNameOfHostPath(path, name)) return true;
  error = std::string(what) + " path too long (" +
          std::to_string(cp866::FromUtf8(path, '?').size()) + " bytes; at most 255): " + path;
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
  if (options.have_source && options.have_memory) {
    error = "give either SOURCE or --memory, not both";
    return false;
  }
  if (!options.have_source && !options.have_memory) {
    error = "no source: give SOURCE or --memory FIRST-LAST";
    return false;
  }
  options.to_stdout = options.report_path == "-";
  if (!options.to_stdout && !FitsDosName(options.report_path, "report", error)) return false;
  return !options.have_source || FitsDosName(options.source_path, "source", error);
}

}  // namespace launcher
