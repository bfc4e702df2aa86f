// tolvern: the program on the emulated PC, in the terminal, in a window or headless.
//
// The launcher reads the host options, builds the machine, picks the front end and calls the
// program's argument-free entry. When the program ends (or a headless run's keys are used up),
// the front end gives the host's terminal or window back, then the dump and the screenshot are
// written.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/program.h"
#include "base/cp866.h"
#include "launcher/host_files.h"
#include "launcher/terminal_text.h"
#include "launcher/tolvern_options.h"
#include "launcher/version.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/interrupt_break.h"
#include "platform/keyboard/key_script.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/terminal/terminal_front_end.h"
#include "platform/terminal/tty_session.h"
#include "platform/video/display_snapshot.h"
#include "platform/video/screen_charset.h"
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

// Messages name what the user gave: shown as text, so that no name can work the terminal.
int BadOptions(const std::string& message) {
  std::fprintf(stderr, "tolvern: %s\nTry 'tolvern --help'.\n",
               launcher::ShownOnTerminal(message).c_str());
  return kExitBadOptions;
}

int CannotStart(const std::string& message) {
  std::fprintf(stderr, "tolvern: %s\n", launcher::ShownOnTerminal(message).c_str());
  return kExitBadOptions;
}

// The cells the VGA driver shows in mode 12h, for the dump and the front ends: the machine sees
// only pixels, the driver keeps every cell it drew.
platform::DisplayCell VgaCell(int column, int row) {
  const vantrel::ShadowCell& cell = vantrel::Vga.ShadowCells[column - 1][row - 1];
  return platform::DisplayCell{cell.Character, cell.Attribute, cell.CellFlags};
}

// What a DOS user sees after the program ends in a text mode (a fatal message, "^C"): the
// text screen's rows down to the last one holding something, printed on the host terminal
// once its own screen is back.
void PrintFinalTextScreen(platform::Machine& machine) {
  const platform::DisplaySnapshot display = platform::TakeDisplaySnapshot(machine);
  if (display.graphics) return;
  int last_row = -1;
  for (int row = 0; row < display.rows; ++row)
    for (int column = 0; column < display.columns; ++column) {
      const std::uint8_t ch = display.At(column, row).character;
      if (ch != ' ' && ch != 0) last_row = row;
    }
  std::string out;
  for (int row = 0; row <= last_row; ++row) {
    std::string line;
    for (int column = 0; column < display.columns; ++column)
      cp866::AppendUtf8(line, platform::ScreenCharToUnicode(display.At(column, row).character));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// A file the run is to write at its end can be written there: checked before the run, so that
// a bad place fails at once, without making or touching anything.
bool CanWriteAtEnd(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status) || access(path.c_str(), W_OK) != 0) {
      error = path + ": " + std::strerror(fs::is_directory(status) ? EISDIR : errno);
      return false;
    }
    return true;
  }
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

#if !TOLVERN_WINDOW
// Replaces this process by tolvern-window beside it, with the same arguments; returns only when
// that cannot be done.
int RunInWindowProgram(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path program = ec ? std::filesystem::path(argv[0]) : self;
  program.replace_filename("tolvern-window");
  execv(program.c_str(), argv);
  return CannotStart("cannot open a window: " + program.string() + ": " + std::strerror(errno) +
                     "; give --terminal or --headless");
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // A report past the file-size limit is a failed write, shown as any other.
  std::signal(SIGXFSZ, SIG_IGN);
  launcher::TolvernOptions options;
  std::string error;
  if (!launcher::ParseTolvernOptions(argc, argv, options, error)) return BadOptions(error);
  if (options.help) {
    std::fputs(launcher::kTolvernUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tolvern %s\n", launcher::kVersion);
    return 0;
  }

#if !TOLVERN_WINDOW
  if (options.front_end == launcher::FrontEndChoice::kWindow) return RunInWindowProgram(argv);
#endif

  for (const std::string* path : {&options.dump_path, &options.screenshot_path}) {
    if (!path->empty() && !CanWriteAtEnd(*path, error)) return CannotStart("cannot write " + error);
  }

  // The keys are checked whole before anything runs.
  std::vector<platform::KeyStroke> keys;
  for (const launcher::KeyScriptSource& script : options.key_scripts) {
    const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script.text);
    if (parsed.error) return BadOptions(script.origin + ": " + parsed.error->Describe());
    keys.insert(keys.end(), parsed.keys.begin(), parsed.keys.end());
  }

  launcher::FrontEndChoice front_end = options.front_end;
  if (front_end == launcher::FrontEndChoice::kDefault) {
    if (!platform::TtySession::AreTerminals(STDIN_FILENO, STDOUT_FILENO))
      return CannotStart(
          "standard input and output are not a terminal: run it in one, or give --window or "
          "--headless");
    front_end = launcher::FrontEndChoice::kTerminal;
  }

  platform::MachineConfig config;
  config.mounts = options.mounts;
  config.adapter = options.adapter;
  config.heap_bytes = options.heap_bytes;
  config.character_rom = vantrel::Font8x16;
  config.graphics_cells = VgaCell;
  config.virtual_clock = front_end == launcher::FrontEndChoice::kHeadless;
  config.error_output = launcher::WriteHostErrorLine;
  int image_error = 0;
  if (!options.memory_image.empty() &&
      !launcher::LoadMemoryImage(options.memory_image, config.memory_image, &image_error))
    return CannotStart("cannot read the memory image " + options.memory_image + ": " +
                       std::strerror(image_error));
  // The report may not overwrite the memory image, under whatever name it is typed.
  if (!options.memory_image.empty()) config.never_written.push_back(options.memory_image);
  // Nothing may wait where no key helps: a report pipe without a reader is refused, a source
  // pipe without a writer is empty.
  config.wait_for_pipe_ends = false;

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
  }
#endif

  const int code = platform::RunProgram(tolvern::TolvernProgram);

#if TOLVERN_WINDOW
  window.reset();
#endif
  machine.SetFrontEnd(nullptr);
  if (terminal) {
    terminal->Stop();
    PrintFinalTextScreen(machine);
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
