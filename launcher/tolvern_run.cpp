/*
 * Takes a run from its command line to its exit code, on the host's side. ReadTolvernRun fills the
 * TolvernRun that ConfigureTolvernRun and EndTolvernRun then read; the first two return nullopt to
 * go on, or an exit code at which the caller stops. Failures are said through BadOptions or
 * CannotStart, which both give 2, so a caller only passes the number on. The functions that end a
 * run read the machine itself, which must still exist when they are called.
 */
#include "launcher/tolvern_run.h"

#include <cstdio>
#include <cstring>

#include "launcher/end_outputs.h"
#include "launcher/final_text_screen.h"
#include "launcher/key_scripts.h"
#include "launcher/program_messages.h"
#include "launcher/session_files.h"
#include "launcher/tolvern_machine.h"
#include "launcher/version.h"
#include "launcher/window_program.h"
#include "platform/dos/file_system.h"
#include "platform/video/screen_dump.h"
#include "platform/video/screenshot.h"

namespace launcher {

namespace {

constexpr int kExitBadOptions = 2;
constexpr int kExitDisplayLost = 129;  // as a terminal's hang-up ends a terminal run
constexpr const char* kProgram = "tolvern";

int BadOptions(const std::string& message) {
  ShowBadOptions(kProgram, message);
  return kExitBadOptions;
}

int CannotStart(const std::string& message) {
  ShowFailure(kProgram, message);
  return kExitBadOptions;
}

// Which of the two is not a terminal: a user who redirected only one must not be told both.
std::string NotTerminals(const TolvernHost& host) {
  if (!host.input_is_terminal && !host.output_is_terminal)
    return "standard input and output are not terminals";
  // Expects at least one of the two to be missing: with both terminals this would blame the
  // output.
  return host.input_is_terminal ? "standard output is not a terminal"
                                : "standard input is not a terminal";
}

}  // namespace

std::optional<int> ReadTolvernRun(int argc, char** argv, const TolvernHost& host, TolvernRun& run) {
  TolvernOptions& options = run.options;
  std::string error;
  if (!ParseTolvernOptions(argc, argv, options, error)) return BadOptions(error);
  // Help is tested before the version, so with both given only the help is printed. Both end with
  // 0 before outputs, keys or terminals are looked at.
  if (options.help) {
    std::fputs(TolvernHelp().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, kVersion);
    return 0;
  }
  // A run in the terminal or headless loads none of the window's libraries: tolvern-window
  // has them, and takes the same arguments.
  if (options.front_end == FrontEndChoice::kWindow && !host.has_window)
    return CannotStart(StartWindowProgram(argv));

  // When --window had to be handed to tolvern-window, this point is not reached: the process was
  // replaced or the run has ended.
  if (!CheckEndOutputs(options, error)) return CannotStart(error);
  // The keys are checked whole before anything runs.
  if (!TypedKeys(options.key_scripts, run.keys, error)) return BadOptions(error);

  run.front_end = options.front_end;
  // Only the default needs both terminals here. An explicit --terminal passes, and its front end
  // reports a failed start through NoTerminalForTolvern.
  if (run.front_end == FrontEndChoice::kDefault) {
    if (!host.input_is_terminal || !host.output_is_terminal)
      return CannotStart(NotTerminals(host) + ": run it in one, or give --window or --headless");
    run.front_end = FrontEndChoice::kTerminal;
  }
  return std::nullopt;
}

std::optional<int> ConfigureTolvernRun(const TolvernRun& run, const std::uint8_t* font,
                                       platform::GraphicsCellSource cells,
                                       platform::MachineConfig& config) {
  std::string error;
  if (!ConfigureTolvernMachine(run.options, run.front_end == FrontEndChoice::kHeadless, config,
                               error))
    return CannotStart(error);
  // Set once the machine's own configuration has succeeded, so a failed one returns before the
  // font and cells are put in.
  config.character_rom = font;
  config.graphics_cells = std::move(cells);
  return std::nullopt;
}

int NoTerminalForTolvern(const std::string& reason) {
  return CannotStart(reason + ": give --window or --headless to run without a terminal");
}

int NoWindowForTolvern(const std::string& reason) {
  return CannotStart("cannot open a window: " + reason + "; give --terminal or --headless");
}

int LostDisplayForTolvern(platform::Machine& machine, const std::string& display) {
  // Closed before anything is said, so that the files named below are already complete. The dump
  // and screenshot of EndTolvernRun are not written on this path.
  machine.dos().CloseTextFiles();
  ShowFailure(kProgram, "lost the display " + display +
                            " (its X server ended or the connection to it broke); give "
                            "--terminal or --headless to run without one");
  ShowCreatedFiles(kProgram, machine.dos().created_text_files());
  return kExitDisplayLost;
}

void TellNoSound(const TolvernRun& run, const std::string& reason) {
  if (run.options.verbose)
    ShowNotice(kProgram, "no audio output, the speaker stays silent: " + reason);
}

int EndTolvernRun(platform::Machine& machine, const TolvernRun& run, int code) {
  const TolvernOptions& options = run.options;
  // Only a terminal run prints the final screen; a window or headless run leaves it out of
  // standard output.
  if (run.front_end == FrontEndChoice::kTerminal) {
    const std::string screen = FinalTextScreen(machine);
    std::fwrite(screen.data(), 1, screen.size(), stdout);
  }
  // Where the session's reports went, once the terminal is the user's again.
  machine.dos().CloseTextFiles();
  // A headless run names its files only when the summary was asked for; the other front ends do so
  // each time.
  if (run.front_end != FrontEndChoice::kHeadless || options.summary) {
    // Pushes out the buffered screen text first, so that it comes before the list of files even if
    // that goes to another stream.
    std::fflush(stdout);
    ShowCreatedFiles(kProgram, machine.dos().created_text_files());
  }

  // A dump or screenshot asked for and not written must not pass for a good run.
  int error = 0;
  // A failed dump returns at once, so the screenshot is not tried. A program that ended with 0
  // then gives 2, and its own code is lost.
  if (!options.dump_path.empty() && !platform::WriteScreenDump(machine, options.dump_path, &error))
    return CannotStart("cannot write the screen dump " + options.dump_path + ": " +
                       std::strerror(error));
  if (!options.screenshot_path.empty() &&
      !platform::WriteScreenshotPng(machine, options.screenshot_path, &error))
    return CannotStart("cannot write the screenshot " + options.screenshot_path + ": " +
                       std::strerror(error));
  return code;
}

}  // namespace launcher
