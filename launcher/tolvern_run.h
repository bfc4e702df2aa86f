// A tolvern run from the host's side, before and after the program: the command line read and
// checked whole before anything starts, the front end the run gets, and at its end what the
// host is told and given (the final text screen, the files the session wrote, the dump, the
// screenshot). The front ends themselves are the main's to open: the launcher sees none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/tolvern_options.h"
#include "platform/keyboard/key_script.h"
#include "platform/machine.h"

namespace launcher {

struct TolvernRun {
  TolvernOptions options;
  std::vector<platform::KeyStroke> keys;                 // every script's, in order
  FrontEndChoice front_end = FrontEndChoice::kTerminal;  // never kDefault
};

// What the host offers the run.
struct TolvernHost {
  bool has_window = false;          // the window front end is built in (tolvern-window)
  bool input_is_terminal = false;   // standard input is a terminal
  bool output_is_terminal = false;  // standard output is a terminal
};

// Reads the command line into `run`, checks what the run will read and write, and picks the
// front end: the exit code when the run ends here, with what it says already said (--help,
// --version, bad options or key scripts, a dump or screenshot that cannot be written, no
// terminal to run in, tolvern-window that cannot be started for --window).
std::optional<int> ReadTolvernRun(int argc, char** argv, const TolvernHost& host, TolvernRun& run);

// The machine of the run, with the program's font and its cells of mode 12h, which the caller
// takes from the application; the exit code when it cannot be built (a memory image that
// cannot be read), the message said.
std::optional<int> ConfigureTolvernRun(const TolvernRun& run, const std::uint8_t* font,
                                       platform::GraphicsCellSource cells,
                                       platform::MachineConfig& config);

// A front end that cannot start: the reason on standard error, with what to give instead, and
// the exit code.
int NoTerminalForTolvern(const std::string& reason);
int NoWindowForTolvern(const std::string& reason);
// The window's display went away in the middle of the session: the reports the program left
// open are written out, the reason said with what to give instead, the files the session
// wrote named; the exit code, 129, as for a terminal that goes away.
int LostDisplayForTolvern(platform::Machine& machine, const std::string& display);
// With --verbose, that the window plays no sound, and why.
void TellNoSound(const TolvernRun& run, const std::string& reason);

// After the program has ended with `code` and the front end has given the host its terminal or
// window back: the text screen the program left (on a terminal), the files the session wrote,
// then the dump and the screenshot. The run's exit code.
int EndTolvernRun(platform::Machine& machine, const TolvernRun& run, int code);

}  // namespace launcher
