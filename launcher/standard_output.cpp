#include "launcher/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "launcher/standard_streams.h"
#include "platform/output_file.h"

namespace launcher {

namespace {

// Kept for the explanation of a report that was not written whole.
int first_error = 0;

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
  if (first_error != 0) return;
  first_error = WasClosedAtStart(STDOUT_FILENO) ? EBADF : platform::WriteAll(STDOUT_FILENO, bytes);
}

int StandardOutputError() {
  return first_error;
}

}  // namespace launcher
