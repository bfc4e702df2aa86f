// The source of a tolvern-scan run, found on the host before anything is created.
#pragma once

#include <optional>
#include <string>

#include "launcher/scan_options.h"
#include "launcher/scan_stop.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

// The host file a SOURCE is, and whether the host tells its size (not for a pipe, nor for a
// file under /proc, which shows 0).
struct FoundSource {
  std::string host;
  bool size_known = true;
};

// Finds the source's host file and the DOS name that reaches it (into the settings): the
// host's reading of the path first, else the path as a DOS name (case, short aliases). A
// directory, or a file that cannot be read, is no source. Nothing for a memory range.
std::optional<ScanStop> FindSource(const platform::DosFileSystem& dos, ScanOptions& options,
                                   FoundSource& found);

}  // namespace launcher
