#include "launcher/tolvern_machine.h"

#include <cstring>

#include "launcher/host_files.h"
#include "launcher/terminal_text.h"

namespace launcher {

bool ConfigureTolvernMachine(const TolvernOptions& options, bool headless,
                             platform::MachineConfig& config, std::string& error) {
  config.mounts = options.mounts;
  config.adapter = options.adapter;
  config.heap_bytes = options.heap_bytes;
  config.virtual_clock = headless;
  config.error_output = WriteHostErrorLine;
  int image_error = 0;
  if (!options.memory_image.empty() &&
      !LoadMemoryImage(options.memory_image, config.memory_image, &image_error)) {
    error =
        "cannot read the memory image " + options.memory_image + ": " + std::strerror(image_error);
    return false;
  }
  // The report may not overwrite the memory image, under whatever name it is typed.
  if (!options.memory_image.empty()) config.never_written.push_back(options.memory_image);
  // Nothing may wait where no key helps: a report pipe without a reader is refused, a source
  // pipe without a writer is empty.
  config.wait_for_pipe_ends = false;
  return true;
}

}  // namespace launcher
