#include "launcher/scan_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/cp866.h"
#include "launcher/host_files.h"
#include "launcher/host_paths.h"
#include "launcher/scan_failures.h"
#include "platform/services.h"

using namespace base;

namespace launcher {

namespace {

// A report that is the source, or the memory image, would destroy what the run reads.
std::optional<ScanStop> RefuseTheInput(const ScanOptions& options,
                                       const std::vector<FoundSource>& sources,
                                       const std::string& report_host, const std::string& what) {
  for (const FoundSource& source : sources)
    if (!source.host.empty() && SameHostFile(report_host, source.host))
      return BadScanOptions(what + " is the source file itself (" + source.given + ")");
  if (options.have_image && SameHostFile(report_host, options.image_path))
    return BadScanOptions(what + " is the memory image itself (" + options.image_path + ")");
  return std::nullopt;
}

}  // namespace

std::optional<ScanStop> CheckReport(const ScanOptions& options,
                                    const std::vector<FoundSource>& sources, ReportPlace& place) {
  if (options.to_stdout) return RefuseTheInput(options, sources, "/dev/stdout", "standard output");
  const std::string what = "the report " + options.report_path;
  // By DOS rules first: a report that is a new host file could still make the source's name
  // reach it once it exists.
  const Text as_given = Text::FromBytes(cp866::FromUtf8(options.report_path, '?'));
  for (const FoundSource& source : sources)
    if (!source.by_host_path && !source.dos_name.empty() &&
        platform::SameDosFile(as_given, source.dos_name))
      return BadScanOptions(what + " is the source file itself (" + source.given +
                            " by its DOS name)");

  if (const int error = ResolveHostPath(options.report_path, place.host))
    return CannotOpenReport(options.report_path, std::strerror(error));
  struct stat st;
  if (stat(place.host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return CannotOpenReport(options.report_path, std::strerror(EISDIR));
    if (auto refused = RefuseTheInput(options, sources, place.host, what)) return refused;
    if (access(place.host.c_str(), W_OK) != 0)
      return CannotOpenReport(options.report_path, std::strerror(errno));
    place.exists = true;
    return std::nullopt;
  }
  // Only a missing file is made: a name the host cannot follow (a link loop, a directory it may
  // not search) says why, and a link that leads nowhere is not followed to make one.
  const int error = errno;
  if (error != ENOENT) return CannotOpenReport(options.report_path, std::strerror(error));
  if (lstat(place.host.c_str(), &st) == 0)
    return CannotOpenReport(options.report_path, "a link to nothing");
  return std::nullopt;
}

}  // namespace launcher
