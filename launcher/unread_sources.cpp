/*
 * Builds the stop for a FILE that cannot be read: each function words one message for ScanFailed,
 * and SourceNotFound passes errors other than ENOENT to SourceNotLocated with the system's text.
 */
#include "launcher/unread_sources.h"

#include <cerrno>
#include <cstring>

namespace launcher {

ScanStop SourceNotFound(const std::string& given, int host_error) {
  if (host_error == ENOENT) return ScanFailed("'" + given + "': No such file");
  return SourceNotLocated(given, std::strerror(host_error));
}

ScanStop SourceNotLocated(const std::string& given, const std::string& why) {
  return ScanFailed("Warning: could not locate '" + given + "'.  reason: " + why);
}

ScanStop SourceIsDirectory(const std::string& given) {
  return ScanFailed("Warning: '" + given + "' is a directory");
}

ScanStop SourceUnreadable(const std::string& given, int host_error) {
  return ScanFailed(given + ": " + std::strerror(host_error));
}

}  // namespace launcher
