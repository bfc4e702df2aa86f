// The sources of a tolvern-scan run, found on the host before anything is created.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "launcher/scan_options.h"
#include "launcher/scan_stop.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

// One source: a host file, standard input ("-", the DOS device CON, which reads the
// descriptor as the shell handed it), or the memory range.
struct FoundSource {
  std::string given;  // as given: the path, "-", or the range for --memory
  // The host file, to tell the report from it; empty when there is no file to compare (memory,
  // or standard input that is no regular file: a terminal or a pipe cannot be the report).
  std::string host;
  base::Text dos_name;  // what OpenSource opens; empty for memory
  // No DOS name reaches the file (a '\' or a name code page 866 cannot tell from another's):
  // it is opened by its host path, and `dos_name` only names it in the report's header.
  bool by_host_path = false;
  bool standard_input = false;
  bool size_known = true;  // not for a pipe, nor for a file under /proc, which shows 0
  // Why it cannot be read at all (missing, a directory, ...); told when its turn comes.
  std::optional<ScanStop> not_found;
};

// Finds a source's host file and the DOS name that reaches it: the host's reading of the path
// first (by its host path when no DOS name reaches that file), else the path as a DOS name
// (case, short aliases). A directory, or a file that cannot be read, is no source; the reason
// is told in strings' words (launcher/unread_sources.h).
std::optional<ScanStop> FindSource(const platform::DosFileSystem& dos, const std::string& given,
                                   FoundSource& found);

// Every source of the options, in order: the files and standard input, or the memory range.
// One that cannot be found keeps its reason in `not_found`, and the others are read.
void FindSources(const platform::DosFileSystem& dos, const ScanOptions& options,
                 std::vector<FoundSource>& found);

}  // namespace launcher
