#include "launcher/scan_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "launcher/host_files.h"
#include "launcher/scan_failures.h"
#include "launcher/standard_output.h"
#include "launcher/standard_streams.h"
#include "launcher/terminal_text.h"
#include "launcher/vector_path_choice.h"

namespace launcher {

std::optional<ScanStop> ConfigureScanMachine(const ScanOptions& options,
                                             platform::MachineConfig& config) {
  config.virtual_clock = true;
  std::string path_error;
  if (!UseVectorPathOfEnvironment(path_error)) return BadScanOptions(path_error);
  std::string image_error;
  if (options.have_image && !UseMemoryImage(options.image_path, config, image_error))
    return ScanFailed(image_error);
  config.console_device = WriteStandardOutput;
  // The source "-": the DOS device CON reads standard input as the shell handed it.
  if (std::find(options.sources.begin(), options.sources.end(), kStandardInput) !=
      options.sources.end()) {
    // Checked before the machine opens anything: a file it opens would take a closed
    // descriptor 0 and be read as the source.
    if (WasClosedAtStart(STDIN_FILENO)) return NothingToRead(kStandardInput, std::strerror(EBADF));
    if (fcntl(STDIN_FILENO, F_GETFD) < 0)
      return NothingToRead(kStandardInput, std::strerror(errno));
    config.console_input = STDIN_FILENO;
  }
  config.error_output = WriteHostErrorLine;
  // As shell tools do: a pipe is waited for until its other end comes, and a report is locked
  // for the run, so that two runs writing it at once cannot mix.
  config.wait_for_pipe_ends = true;
  config.lock_text_files = true;
  return std::nullopt;
}

}  // namespace launcher
