#include "launcher/scan_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/cp866.h"
#include "launcher/host_paths.h"
#include "launcher/scan_failures.h"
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
  if (given.empty()) return NothingToRead(given, std::strerror(ENOENT));
  const Text as_given = Text::FromBytes(cp866::FromUtf8(given, '?'));
  std::string resolved;
  const int error = ResolveHostPath(given, resolved);
  struct stat st;
  if (error == 0 && stat(resolved.c_str(), &st) == 0) {
    DosNameChoice choice;
    found.by_host_path = !DosNameReaching(dos, given, resolved, choice);
    found.dos_name = found.by_host_path ? as_given : choice.name;
  } else {
    const int host_error = error != 0 ? error : errno;
    resolved = dos.HostPathOf(as_given);
    if (resolved.empty() || stat(resolved.c_str(), &st) != 0)
      return NothingToRead(given, std::strerror(host_error));
    found.dos_name = as_given;
  }
  if (S_ISDIR(st.st_mode)) return NothingToRead(given, std::strerror(EISDIR));
  if (access(resolved.c_str(), R_OK) != 0) return NothingToRead(given, std::strerror(errno));
  found.host = resolved;
  found.size_known = S_ISREG(st.st_mode) && st.st_size > 0;
  return std::nullopt;
}

std::optional<ScanStop> FindSources(const platform::DosFileSystem& dos, const ScanOptions& options,
                                    std::vector<FoundSource>& found) {
  found.clear();
  if (options.have_memory) {
    FoundSource memory;
    memory.given = options.memory_range;
    found.push_back(memory);
    return std::nullopt;
  }
  for (const std::string& given : options.sources) {
    found.emplace_back();
    if (auto stop = FindSource(dos, given, found.back())) return stop;
  }
  return std::nullopt;
}

}  // namespace launcher
