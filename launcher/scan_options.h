// The command line of tolvern-scan: the extraction engine from a shell, over one or several
// sources, in the program's report or in the shell's formats.
#pragma once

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

struct ScanOptions {
  // The engine's settings: minimum, classes, memory range. The report's DOS name is filled in
  // once it is found on the host (launcher/scan_report.h); each source's DOS name goes into a
  // copy of them as it is read (launcher/scan_source.h).
  tolvern::ScanSettings settings;
  tolvern::ScanPlan plan;  // jobs: the processors this process may use, unless given
  // The sources as given, read in this order; "-" is standard input. Without any and without
  // --memory, standard input alone.
  std::vector<std::string> sources;
  std::string memory_range;  // --memory as given, the source's name in lines and JSON
  std::string report_path = "TOLVERN.REP";
  std::string image_path;
  tolvern::ScanFormat format = tolvern::ScanFormat::kReport;
  std::vector<tolvern::Encoding> encodings = {tolvern::Encoding::kCp866};
  tolvern::LinesOptions lines;
  bool have_memory = false;
  bool have_image = false;
  bool report_given = false;
  bool output_encoding_given = false;
  bool to_stdout = false;  // --report -, or lines and JSON without --report
  bool help = false;
  bool version = false;
};

// Its options, one row each.
const OptionTable<ScanOptions>& ScanOptionTable();

// What --help shows.
std::string ScanHelp();

// Reads the command line: the table's options, then what they must agree on (files or memory,
// host paths that fit a DOS name, options of the lines format only with it). False with the
// message (no program name, no line end) for a bad one. --help and --version leave the rest
// unread and unchecked.
bool ParseScanOptions(int argc, char** argv, ScanOptions& options, std::string& error);

}  // namespace launcher
