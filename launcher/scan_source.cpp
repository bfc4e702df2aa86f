#include "launcher/scan_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/cp866.h"
#include "launcher/host_files.h"
#include "launcher/host_paths.h"
#include "launcher/scan_failures.h"
#include "launcher/unread_sources.h"
#include "platform/dos/file_system.h"

using namespace base;

namespace launcher {

namespace {

// Standard input as the shell handed it; its file, when it is one, is compared with the
// report's as any source's is.
std::optional<ScanStop> FindStandardInput(FoundSource& found) {
  found.standard_input = true;
  found.dos_name = "CON"_cp866;
  struct stat st;
  if (fstat(STDIN_FILENO, &st) != 0) return NothingToRead(found.given, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return NothingToRead(found.given, std::strerror(EISDIR));
  if (S_ISREG(st.st_mode)) found.host = "/dev/stdin";
  // A file the shell has read into is read on from there, in order, and its size tells little.
  found.size_known = S_ISREG(st.st_mode) && st.st_size > 0 && lseek(STDIN_FILENO, 0, SEEK_CUR) == 0;
  return std::nullopt;
}

}  // namespace

std::optional<ScanStop> FindSource(const platform::DosFileSystem& dos, const std::string& given,
                                   FoundSource& found) {
  found = FoundSource{};
  found.given = given;
  if (given == kStandardInput) return FindStandardInput(found);
  // The DOS side would take an empty name for the current directory.
  if (given.empty()) return SourceNotFound(given, ENOENT);
  // A path the DOS side cannot hold whole is never cut to one that may name another file.
  Text as_given;
  const bool fits = DosNameOfHostPath(given, as_given);
  std::string resolved;
  const int error = ResolveHostPath(given, resolved);
  struct stat st;
  if (error == 0 && stat(resolved.c_str(), &st) == 0) {
    if (!fits)
      return SourceNotLocated(given, "its path is over the 255 bytes a DOS name holds (" +
                                         std::to_string(cp866::FromUtf8(given, '?').size()) +
                                         " in code page 866)");
    DosNameChoice choice;
    found.by_host_path = !DosNameReaching(dos, given, resolved, choice);
    found.dos_name = found.by_host_path ? as_given : choice.name;
  } else {
    const int host_error = error != 0 ? error : errno;
    resolved = fits ? dos.HostPathOf(as_given) : std::string();
    if (resolved.empty() || stat(resolved.c_str(), &st) != 0)
      return SourceNotFound(given, host_error);
    found.dos_name = as_given;
  }
  if (S_ISDIR(st.st_mode)) return SourceIsDirectory(given);
  if (access(resolved.c_str(), R_OK) != 0) return SourceUnreadable(given, errno);
  found.host = resolved;
  found.size_known = S_ISREG(st.st_mode) && st.st_size > 0;
  return std::nullopt;
}

void FindSources(const platform::DosFileSystem& dos, const ScanOptions& options,
                 std::vector<FoundSource>& found) {
  found.clear();
  if (options.have_memory) {
    FoundSource memory;
    memory.given = options.memory_range;
    found.push_back(memory);
    return;
  }
  for (const std::string& given : options.sources) {
    FoundSource source;
    std::optional<ScanStop> not_found = FindSource(dos, given, source);
    if (not_found) {
      source = FoundSource{};
      source.given = given;
      source.not_found = std::move(not_found);
    }
    found.push_back(std::move(source));
  }
}

}  // namespace launcher
