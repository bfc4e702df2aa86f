#include "launcher/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace launcher {

namespace {

// Kept for the explanation of a report that was not written whole.
int first_error = 0;

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty() && first_error == 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0)
      bytes.remove_prefix(static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      first_error = n < 0 ? errno : EIO;
  }
}

int StandardOutputError() {
  return first_error;
}

}  // namespace launcher
