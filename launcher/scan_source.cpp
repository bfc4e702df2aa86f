#include "launcher/scan_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/cp866.h"
#include "launcher/host_paths.h"
#include "launcher/scan_failures.h"
#include "platform/dos/file_system.h"

namespace launcher {

std::optional<ScanStop> FindSource(const platform::DosFileSystem& dos, ScanOptions& options,
                                   FoundSource& found) {
  if (!options.have_source) return std::nullopt;
  const Text as_given = Text::FromBytes(cp866::FromUtf8(options.source_path, '?'));
  std::string resolved;
  const int error = ResolveHostPath(options.source_path, resolved);
  struct stat st;
  if (error == 0 && stat(resolved.c_str(), &st) == 0) {
    DosNameChoice choice;
    if (!DosNameReaching(dos, options.source_path, resolved, choice))
      return NothingToRead(options, NamesAnother(choice));
    options.settings.SourceName = choice.name;
  } else {
    const int host_error = error != 0 ? error : errno;
    resolved = dos.HostPathOf(as_given);
    if (resolved.empty() || stat(resolved.c_str(), &st) != 0)
      return NothingToRead(options, std::strerror(host_error));
    options.settings.SourceName = as_given;
  }
  if (S_ISDIR(st.st_mode)) return NothingToRead(options, std::strerror(EISDIR));
  if (access(resolved.c_str(), R_OK) != 0) return NothingToRead(options, std::strerror(errno));
  found.host = resolved;
  found.size_known = S_ISREG(st.st_mode) && st.st_size > 0;
  return std::nullopt;
}

}  // namespace launcher
