// The engine's scan for the shell (ScanText) run on one file, for bench/scan_bench.sh while
// tolvern-scan has no --encoding of its own to time:
//
//   text_scan_driver [--encoding LIST] [--format report|lines|json] [--jobs N] [--min N]
//                    [--classes all|WORD] --report FILE SOURCE
//
// SOURCE and FILE are plain host paths; the emulated drive C: is the source's directory.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "engine/text_scan.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace {

// Exits with 2, which keeps a bad call apart from the 1 of a scan that went wrong. It never
// returns, so value() and the option chain need no fallback after it.
[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "text_scan_driver: %s\n", why);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  TextScan scan;
  scan.settings.MinLength = 5;
  scan.settings.ClassFlags = kAllClasses;
  std::string source, report;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i onto it, so the loop's own ++i then passes over it: with
    // --min at i = 1 the value is argv[2] and the loop goes on at 3.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage("an option without its value");
      return argv[++i];
    };
    if (arg == "--encoding") {
      std::string unknown;
      if (!ParseEncodingList(value(), scan.encodings, unknown)) Usage("unknown encoding");
    } else if (arg == "--format") {
      const std::string f = value();
      if (f == "report")
        scan.format = ScanFormat::kReport;
      else if (f == "lines")
        scan.format = ScanFormat::kLines;
      else if (f == "json")
        scan.format = ScanFormat::kJson;
      else
        Usage("unknown format");
    } else if (arg == "--jobs") {
      scan.plan.jobs = static_cast<unsigned>(std::atoi(value().c_str()));
    } else if (arg == "--min") {
      scan.settings.MinLength = static_cast<std::uint8_t>(std::atoi(value().c_str()));
    } else if (arg == "--classes") {
      const std::string c = value();
      scan.settings.ClassFlags = c == "all" ? kAllClasses : std::atoi(c.c_str());
    } else if (arg == "--report") {
      report = value();
    } else if (source.empty()) {
      source = arg;
    } else {
      Usage("more than one source");
    }
  }
  if (source.empty() || report.empty()) Usage("give --report FILE and SOURCE");
  // Made absolute first, because a bare name such as a.bin has an empty parent_path, which would
  // leave no directory to mount as C:.
  const fs::path source_path = fs::absolute(source);
  const fs::path report_path = fs::absolute(report);
  scan.name = source;

  platform::MachineConfig config;
  config.mounts = {{'C', source_path.parent_path()}};
  config.start_dir = source_path.parent_path();
  config.virtual_clock = true;
  platform::Machine machine(config);
  platform::MachineScope machine_scope(machine);
  scan.settings.SourceName = Text::FromBytes(cp866::FromUtf8(source_path.filename().string()));
  // A report beside the source goes by its bare name, relative to the start directory on C:; one
  // elsewhere keeps its whole host path. FromUtf8 puts ? for a character that has no code.
  const Text report_name = Text::FromBytes(cp866::FromUtf8(
      (report_path.parent_path() == source_path.parent_path() ? report_path.filename()
                                                              : report_path)
          .string()));
  int status = 0;
  const int exit = platform::RunProgram([&] {
    // Local to the program body, so its destructor closes the source when the body ends, while the
    // machine still exists.
    ByteSource input;
    if (!input.Open(scan.settings)) Usage("cannot open the source");
    platform::DosTextFile out;
    if (platform::TextFileCreate(out, report_name) != 0) Usage("cannot make the report");
    const TextScanResult r = ScanText(scan, input, out, {});
    platform::TextFileClose(out);
    // The I/O error is asked for after the close, so that one left by closing the report counts as
    // well.
    if (r.result != ExtractionResult::kCompleted || r.scratch_failed ||
        platform::TakeIoError() != 0)
      status = 1;
  });
  // A non-zero result of RunProgram wins; status speaks only when that is 0.
  return exit != 0 ? exit : status;
}
