// The command line of tolvern-scan: one run of the extraction engine from a shell.
#pragma once

#include <string>

#include "engine/engine.h"
#include "engine/scan_plan.h"
#include "launcher/option_table.h"

namespace launcher {

struct ScanOptions {
  // The engine's settings: minimum, classes, memory range. The DOS names of the source and the
  // report are filled in once those are found on the host (launcher/scan_start.h).
  ScanSettings settings;
  ScanPlan plan;  // jobs: the processors this process may use, unless given
  std::string source_path;
  std::string report_path = "TOLVERN.REP";
  std::string image_path;
  bool have_source = false;
  bool have_memory = false;
  bool have_image = false;
  bool to_stdout = false;  // --report -
  bool help = false;
  bool version = false;
};

// Its options, one row each.
const OptionTable<ScanOptions>& ScanOptionTable();

// What --help shows.
std::string ScanHelp();

// Reads the command line: the table's options, then what they must agree on (one source, host
// paths that fit a DOS name). False with the message (no program name, no line end) for a bad
// one. --help and --version leave the rest unread and unchecked.
bool ParseScanOptions(int argc, char** argv, ScanOptions& options, std::string& error);

}  // namespace launcher
