// The command line of tolvern-scan: strings' options with strings' meanings and defaults, and
// the tool's own (the classes, the code pages, the formats, the work's division, memory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/lines_format.h"
#include "engine/scan_plan.h"
#include "engine/text_scan.h"
#include "launcher/option_table.h"

namespace launcher {

// The operand that names standard input.
inline constexpr const char* kStandardInput = "-";
// Standard input's name before its runs (-f), as strings names it.
inline constexpr const char* kStandardInputName = "{standard input}";

struct ScanOptions {
  // The engine's settings: classes, memory range. The report's DOS name is filled in once it
  // is found on the host (launcher/scan_report.h); each source's DOS name goes into a copy of
  // them as it is read (launcher/scan_source.h).
  tolvern::ScanSettings settings;
  tolvern::ScanPlan plan;  // jobs: the processors this process may use, unless given
  // The sources as given, read in this order; "-" is standard input. Without any and without
  // --memory, standard input alone.
  std::vector<std::string> sources;
  std::string memory_range;  // --memory as given, the source's name in lines and JSON
  std::string report_path = "TOLVERN.REP";
  std::string image_path;
  // Lines by default, as strings writes them; the report and JSON when asked.
  tolvern::ScanFormat format = tolvern::ScanFormat::kLines;
  // What the format's defaults leave once the command line is read: for the report the
  // program's (code page 866, Latin and space, at least 5), for lines and JSON strings' (-e s,
  // its printable characters and the Cyrillic letters of the encodings that have them, at
  // least 4).
  std::vector<tolvern::Encoding> encodings;
  bool auto_encoding = false;  // --encoding auto, in place of `encodings`
  std::uint32_t min_length = 0;
  tolvern::LinesOptions lines;
  tolvern::Utf8Display unicode = tolvern::Utf8Display::kBytes;  // -U
  bool have_memory = false;
  bool have_image = false;
  bool report_given = false;
  bool to_stdout = false;  // --report -, or lines and JSON without --report
  bool help = false;
  bool version = false;

  // What the command line gave, before the defaults fill in the rest.
  struct Given {
    std::optional<std::string> min;  // the last -n, --bytes or --min as typed
    std::string digits;  // the last -N (launcher/option_table.h's digits row); empty for none
    bool encodings = false;
    std::string encoding_error;  // a -e that names no encoding: refused unless -U reads bytes
    bool classes = false;
    bool whitespace = false;  // -w
    bool separator = false;   // -s
    bool output_encoding = false;
  } given;
};

// Its options, one row each.
const OptionTable<ScanOptions>& ScanOptionTable();

// What --help shows.
std::string ScanHelp();

// Reads the command line as strings reads its own (launcher/gnu_command_line.h): the table's
// options, then what they must agree on (files or memory, a report path that fits a DOS name,
// options of the lines format only with it) and the format's defaults. False with the message
// (no program name, no line end) for a bad one. --help and --version leave the rest unread and
// unchecked.
bool ParseScanOptions(int argc, char** argv, ScanOptions& options, std::string& error);

}  // namespace launcher
