// tolvern: the program on the emulated PC, in the terminal, in a window or headless.
//
// The launcher reads the host options, builds the machine, picks the front end and calls the
// program's argument-free entry. When the program ends (or a headless run's keys are used up),
// the front end gives the host's terminal or window back, the files the session wrote are named
// on standard error, then the dump and the screenshot are written.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "launcher/final_text_screen.h"
#include "launcher/host_files.h"
#include "launcher/key_scripts.h"
#include "launcher/program_messages.h"
#include "launcher/session_files.h"
#include "launcher/tolvern_machine.h"
#include "launcher/tolvern_options.h"
#include "launcher/version.h"
#include "launcher/window_program.h"
#include "platform/dos/file_system.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/interrupt_break.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/terminal/tty_session.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/screen_dump.h"
#include "platform/video/screenshot.h"
#include "screen/font8x16.h"
#include "screen/vga_driver.h"

// tolvern-window is this program with the window front end built in; tolvern itself starts it
// for --window, so that a run in the terminal or headless loads none of SDL's libraries.
#if TOLVERN_WINDOW
#include "platform/window/window_front_end.h"
#endif

namespace {

constexpr int kExitBadOptions = 2;

int BadOptions(const std::string& message) {
  launcher::ShowBadOptions("tolvern", message);
  return kExitBadOptions;
}

int CannotStart(const std::string& message) {
  launcher::ShowFailure("tolvern", message);
  return kExitBadOptions;
}

// The cells the VGA driver shows in mode 12h, for the dump and the front ends: the machine sees
// only pixels, the driver keeps every cell it drew.
platform::DisplayCell VgaCell(int column, int row) {
  const vantrel::ShadowCell& cell = vantrel::Vga.ShadowCells[column - 1][row - 1];
  return platform::DisplayCell{cell.Character, cell.Attribute, cell.CellFlags};
}

}  // namespace

int main(int argc, char** argv) {
  // A report past the file-size limit is a failed write, shown as any other.
  std::signal(SIGXFSZ, SIG_IGN);
  launcher::TolvernOptions options;
  std::string error;
  if (!launcher::ParseTolvernOptions(argc, argv, options, error)) return BadOptions(error);
  if (options.help) {
    std::fputs(launcher::TolvernHelp().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tolvern %s\n", launcher::kVersion);
    return 0;
  }

#if !TOLVERN_WINDOW
  if (options.front_end == launcher::FrontEndChoice::kWindow)
    return CannotStart(launcher::StartWindowProgram(argv));
#endif

  for (const std::string* path : {&options.dump_path, &options.screenshot_path}) {
    if (!path->empty() && !launcher::CanWriteAtEnd(*path, error))
      return CannotStart("cannot write " + error);
  }

  // The keys are checked whole before anything runs.
  std::vector<platform::KeyStroke> keys;
  if (!launcher::TypedKeys(options.key_scripts, keys, error)) return BadOptions(error);

  launcher::FrontEndChoice front_end = options.front_end;
  if (front_end == launcher::FrontEndChoice::kDefault) {
    if (!platform::TtySession::AreTerminals(STDIN_FILENO, STDOUT_FILENO))
      return CannotStart(
          "standard input and output are not a terminal: run it in one, or give --window or "
          "--headless");
    front_end = launcher::FrontEndChoice::kTerminal;
  }

  platform::MachineConfig config;
  if (!launcher::ConfigureTolvernMachine(options, front_end == launcher::FrontEndChoice::kHeadless,
                                         config, error))
    return CannotStart(error);
  config.character_rom = vantrel::Font8x16;
  config.graphics_cells = VgaCell;

  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  machine.Type(keys);
  // No live keys headless: SIGINT is its Ctrl-Break, so that the dump is still written.
  platform::HeadlessFrontEnd headless(machine);
  if (front_end == launcher::FrontEndChoice::kHeadless) {
    platform::BreakOnInterrupt();
    machine.SetFrontEnd(&headless);
  }

  std::unique_ptr<platform::TerminalFrontEnd> terminal;
  if (front_end == launcher::FrontEndChoice::kTerminal) {
    terminal = std::make_unique<platform::TerminalFrontEnd>(machine, STDIN_FILENO, STDOUT_FILENO);
    if (!terminal->Start(&error))
      return CannotStart(error + ": give --window or --headless to run without a terminal");
    machine.SetFrontEnd(terminal.get());
  }
#if TOLVERN_WINDOW
  // The window attaches itself to the machine and leaves it when it is destroyed.
  std::unique_ptr<platform::WindowFrontEnd> window;
  if (front_end == launcher::FrontEndChoice::kWindow) {
    window = platform::WindowFrontEnd::Open(machine, options.scale, error);
    if (!window)
      return CannotStart("cannot open a window: " + error + "; give --terminal or --headless");
    if (options.verbose && !window->has_sound())
      launcher::ShowNotice(
          "tolvern", "no audio output, the speaker stays silent: " + window->no_sound_reason());
  }
#endif

  const int code = platform::RunProgram(tolvern::TolvernProgram);

#if TOLVERN_WINDOW
  window.reset();
#endif
  machine.SetFrontEnd(nullptr);
  if (terminal) {
    terminal->Stop();
    const std::string screen = launcher::FinalTextScreen(machine);
    std::fwrite(screen.data(), 1, screen.size(), stdout);
  }
  // Where the session's reports went, once the terminal is the user's again.
  machine.dos().CloseTextFiles();
  if (front_end != launcher::FrontEndChoice::kHeadless || options.summary) {
    std::fflush(stdout);
    launcher::ShowCreatedFiles("tolvern", machine.dos().created_text_files());
  }

  // A dump or screenshot asked for and not written must not pass for a good run.
  int dump_error = 0;
  if (!options.dump_path.empty() &&
      !platform::WriteScreenDump(machine, options.dump_path, &dump_error))
    return CannotStart("cannot write the screen dump " + options.dump_path + ": " +
                       std::strerror(dump_error));
  int screenshot_error = 0;
  if (!options.screenshot_path.empty() &&
      !platform::WriteScreenshotPng(machine, options.screenshot_path, &screenshot_error))
    return CannotStart("cannot write the screenshot " + options.screenshot_path + ": " +
                       std::strerror(screenshot_error));
  return code;
}
