/*
 * Hands the process over to a sibling executable with execv, which returns only on failure, so the
 * code after it just builds the message.
 */
#include "launcher/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace launcher {

std::string StartWindowProgram(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The link gives the real install directory even when argv[0] is a bare name found through PATH.
  std::filesystem::path program = ec ? std::filesystem::path(argv[0]) : self;
  program.replace_filename("tolvern-window");
  execv(program.c_str(), argv);
  return "cannot open a window: " + program.string() + ": " + std::strerror(errno) +
         "; give --terminal or --headless";
}

}  // namespace launcher
