#include "launcher/tolvern_machine.h"

#include "launcher/end_outputs.h"
#include "launcher/host_files.h"
#include "launcher/terminal_text.h"
#include "launcher/vector_path_choice.h"

namespace launcher {

bool ConfigureTolvernMachine(const TolvernOptions& options, bool headless,
                             platform::MachineConfig& config, std::string& error) {
  config.mounts = options.mounts;
  config.adapter = options.adapter;
  config.heap_bytes = options.heap_bytes;
  config.virtual_clock = headless;
  config.error_output = WriteHostErrorLine;
  if (!UseVectorPathOfEnvironment(error)) return false;
  if (!options.memory_image.empty() && !UseMemoryImage(options.memory_image, config, error))
    return false;
  KeepFromReports(options, config);
  // Nothing may wait where no key helps: a report pipe without a reader is refused, a source
  // pipe without a writer is empty.
  config.wait_for_pipe_ends = false;
  // A report another run writes (the program's or tolvern-scan's) is refused as one that
  // cannot be opened, and left whole; the program's own is locked while it is open.
  config.lock_text_files = true;
  return true;
}

}  // namespace launcher
