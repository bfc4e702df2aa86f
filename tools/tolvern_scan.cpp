// tolvern-scan: one run of the extraction engine from a shell, writing the program's report.
//
// The main wires the launcher's parts together: the command line, the machine, the source and
// the report readied so that a run that cannot start touches nothing, the run with its
// progress, and the explanation of how it ended.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "launcher/program_messages.h"
#include "launcher/scan_failures.h"
#include "launcher/scan_hooks.h"
#include "launcher/scan_machine.h"
#include "launcher/scan_options.h"
#include "launcher/scan_progress.h"
#include "launcher/scan_start.h"
#include "launcher/scan_stop.h"
#include "launcher/version.h"
#include "platform/machine.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  // A report past the file-size limit is a failed write with its reason, not the end.
  std::signal(SIGXFSZ, SIG_IGN);
  launcher::ScanOptions options;
  std::string error;
  if (!launcher::ParseScanOptions(argc, argv, options, error))
    return launcher::EndScan(launcher::BadScanOptions(error));
  if (options.help) {
    std::fputs(launcher::ScanHelp().c_str(), stdout);
    return launcher::kScanDone;
  }
  if (options.version) {
    std::printf("tolvern-scan %s\n", launcher::kVersion);
    return launcher::kScanDone;
  }

  platform::MachineConfig config;
  if (auto stop = launcher::ConfigureScanMachine(options, config)) return launcher::EndScan(*stop);
  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  launcher::ScanPlaces places;
  if (auto stop = launcher::StartScan(machine.dos(), options, places))
    return launcher::EndScan(*stop);

  launcher::ScanProgress progress(machine.dos(), !options.have_source || places.source.size_known);
  launcher::RunWatch watch;
  if (isatty(STDERR_FILENO) == 1) watch.progress = &progress;
  // The engine reports nothing through the error box, but should the library end the program,
  // its exit code is passed on.
  ExtractionResult result = ExtractionResult::kNotStarted;
  const int program_exit = platform::RunProgram([&] {
    result = RunExtraction(options.settings, launcher::WatchHooks(watch), options.plan,
                           {.source_already_open = true});
  });
  if (program_exit != 0) return program_exit;
  if (auto stop = launcher::ExplainRunEnd(machine.dos(), options, result, watch.failure))
    return launcher::EndScan(*stop);
  return launcher::kScanDone;
}
