// tolvern-scan: the extraction engine from a shell, over files, standard input or memory, in
// the program's report or in the shell's formats.
//
// The main wires the launcher's parts together: the command line, the machine, and the run
// (launcher/scan_run.h), which readies the sources and the report so that a run that cannot
// start touches nothing.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "launcher/scan_machine.h"
#include "launcher/scan_options.h"
#include "launcher/scan_run.h"
#include "launcher/scan_stop.h"
#include "launcher/standard_streams.h"
#include "launcher/version.h"
#include "platform/machine.h"

namespace {

int ScanMain(int argc, char** argv) {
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
  return launcher::RunScan(machine.dos(), options);
}

}  // namespace

int main(int argc, char** argv) {
  launcher::OpenClosedStandardStreams();
  try {
    return ScanMain(argc, argv);
  } catch (const std::bad_alloc&) {
    return launcher::EndScanWithoutMemory();
  }
}
