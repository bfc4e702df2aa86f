// tolvern: the program on the emulated PC, in the terminal, in a window or headless.
//
// The main wires the parts together: the launcher reads the run, the machine is built with the
// application's font and cells, the front end asked for is opened, the program runs, and the
// launcher reports once the host has its terminal or window back.
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/program_display.h"
#include "launcher/standard_streams.h"
#include "launcher/tolvern_run.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/interrupt_break.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/terminal/terminal_front_end.h"

// tolvern-window is this program with the window front end built in; tolvern itself starts it
// for --window, so that a run in the terminal or headless loads none of SDL's libraries.
#if TOLVERN_WINDOW
#include "platform/window/lost_display.h"
#include "platform/window/window_front_end.h"
#endif

int main(int argc, char** argv) {
  launcher::OpenClosedStandardStreams();
  // A report past the file-size limit is a failed write, shown as any other.
  std::signal(SIGXFSZ, SIG_IGN);
  launcher::TolvernRun run;
  const launcher::TolvernHost host{TOLVERN_WINDOW != 0, isatty(STDIN_FILENO) == 1,
                                   isatty(STDOUT_FILENO) == 1};
  if (const auto end = launcher::ReadTolvernRun(argc, argv, host, run)) return *end;
  platform::MachineConfig config;
  if (const auto end = launcher::ConfigureTolvernRun(run, tolvern::ProgramFont(),
                                                     tolvern::ShownGraphicsCell, config))
    return *end;

  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  machine.Type(run.keys);
  std::string error;
  // No live keys headless: SIGINT is its Ctrl-Break, so that the dump is still written.
  platform::HeadlessFrontEnd headless(machine);
  if (run.front_end == launcher::FrontEndChoice::kHeadless) {
    platform::BreakOnInterrupt();
    machine.SetFrontEnd(&headless);
  }
  std::unique_ptr<platform::TerminalFrontEnd> terminal;
  if (run.front_end == launcher::FrontEndChoice::kTerminal) {
    terminal = std::make_unique<platform::TerminalFrontEnd>(machine, STDIN_FILENO, STDOUT_FILENO);
    if (!terminal->Start(&error)) return launcher::NoTerminalForTolvern(error);
    machine.SetFrontEnd(terminal.get());
  }
#if TOLVERN_WINDOW
  // The window attaches itself to the machine and leaves it when it is destroyed.
  std::unique_ptr<platform::WindowFrontEnd> window;
  if (run.front_end == launcher::FrontEndChoice::kWindow) {
    window = platform::WindowFrontEnd::Open(machine, run.options.scale, error);
    if (!window) return launcher::NoWindowForTolvern(error);
    platform::EndOnLostDisplay([&machine](const std::string& display) {
      return launcher::LostDisplayForTolvern(machine, display);
    });
    if (!window->has_sound()) launcher::TellNoSound(run, window->no_sound_reason());
  }
#endif

  const int code = platform::RunProgram(tolvern::TolvernProgram);
  if (run.front_end == launcher::FrontEndChoice::kHeadless) platform::EndBreakOnInterrupt();

#if TOLVERN_WINDOW
  window.reset();
#endif
  machine.SetFrontEnd(nullptr);
  if (terminal) terminal->Stop();
  return launcher::EndTolvernRun(machine, run, code);
}
