// The emulated PC: one object holding every device and the DOS state. The services of
// platform/services.h act on the current machine; tests build their own with the parts they
// need (drives on a temporary directory, a small heap, their own memory image, an adapter).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end.h"
#include "platform/video/display_cell.h"

namespace platform {

class Memory;
class Heap;
class DosFileSystem;
class Video;
class Clock;
class Speaker;
class KeyboardDevice;

enum class Adapter { kVga, kMcga, kEga, kCga, kMda, kHercules };

struct Mount {
  char drive = 'C';  // 'A'..'Z'
  std::filesystem::path host_dir;
};

struct MachineConfig {
  // Drives. Empty: C: is the host root. A mount of C replaces that default.
  std::vector<Mount> mounts;
  // The host directory the program starts in; empty means the host's current directory.
  std::filesystem::path start_dir;
  // Size of the heap's free-memory pool.
  std::uint32_t heap_bytes = 512 * 1024;
  // When not empty, ReadMemoryByte reads these bytes (cut or zero-padded to 1 MiB) instead of
  // the machine's own memory.
  std::vector<std::uint8_t> memory_image;
  Adapter adapter = Adapter::kVga;
  // A second display adapter beside the first (none by default), and whether it is the active
  // one: the BIOS answers and the ports then show both.
  bool has_second_adapter = false;
  Adapter second_adapter = Adapter::kMda;
  bool second_adapter_active = false;
  // The configuration switch setting an EGA reports (9: enhanced colour display).
  std::uint8_t ega_switches = 9;
  // The adapter's character generator: 256 glyphs of 16 bytes (bit 7 leftmost), used to render
  // text modes. The launcher gives it the program's font; nullptr renders text modes blank.
  const std::uint8_t* character_rom = nullptr;
  // The cells mode 12h shows (platform/video/display_cell.h): the launcher gives it the VGA
  // driver's; empty leaves them unknown (dumped as 00h, shown blank).
  GraphicsCellSource graphics_cells;
  // True (headless runs, tests): DelayMs only advances a virtual clock.
  bool virtual_clock = false;
  // The program's DOS path, as the environment block names it.
  std::string program_path = "C:\\TOLVERN.EXE";
  // Where the DOS device CON writes (tolvern-scan's "--report -"); empty discards.
  std::function<void(std::string_view)> console_device;
  // The host descriptor the DOS device CON reads when it is opened as a file (tolvern-scan's
  // standard input, its source "-"). The descriptor is shared with whoever else holds it (the
  // shell), so it is never made non-blocking: a read waits for it with poll(). -1: CON is
  // opened as a file of that name, as any other.
  int console_input = -1;
  // Host files no text file may be: the launcher's own inputs (the memory image, key files) and
  // what it writes at the end (the dump, the screenshot). They are known by the host's identity
  // as the machine is built, so that no name reaches them; one not there yet, by its directory's
  // identity and its name, so that no text file is made in its place.
  std::vector<std::filesystem::path> never_written;
  // Whether opening a pipe waits for its other end, as shell tools do: a text file for its
  // reader, a file read for its writer. Otherwise (the program, which must not hang where no
  // key helps) a text file that is a pipe without a reader, or a device without its partner,
  // cannot be created, and a pipe without a writer reads as empty.
  bool wait_for_pipe_ends = false;
  // Whether a text file that is a regular file is locked while it is open (the report lock,
  // platform/report_lock.h), taken before the file is emptied: a file another holder has
  // locked cannot be created and is left as it was.
  bool lock_text_files = false;
  // Where HostErrorLine writes (UTF-8, one line per call, newline included); empty = stderr.
  std::function<void(std::string_view)> error_output;
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Memory& memory() { return *memory_; }
  Heap& heap() { return *heap_; }
  DosFileSystem& dos() { return *dos_; }
  Video& video() { return *video_; }
  Clock& clock() { return *clock_; }
  Speaker& speaker() { return *speaker_; }
  KeyboardDevice& keyboard() { return *keyboard_; }

  // Types a key script: the keys wait behind any still pending and reach the BIOS buffer as
  // the program reads (platform/keyboard/keyboard_device.h), before any live key.
  void Type(const std::vector<KeyStroke>& keys);

  // Who sits in front of the machine: called where the program waits (platform/front_end.h).
  // Without one set, nobody sits at the machine (platform/no_front_end.h): no live key ever comes
  // (only typed ones) and time passes on its clock.
  FrontEnd& front_end() { return *front_end_; }
  // The front end must outlive its use here; nullptr goes back to nobody.
  void SetFrontEnd(FrontEnd* front_end);

  // Ends the program with that exit code: throws ProgramExit back to RunProgram
  // (platform/program.h).
  [[noreturn]] void Terminate(int code);

  // Where the program runs on without waiting (it draws, it reads a file, a read waits for a
  // pipe): the front end may show the display and take the keys typed meanwhile, and a
  // Ctrl-Break pressed by then ends the program here, as the next key read would. Costs next to
  // nothing while no frame is due.
  void Idle();
  // Whether Ctrl-Break has been pressed since the last key read (a headless run's SIGINT
  // included: its front end presses it).
  bool BreakPressed();
  // What the BIOS does with a pressed Ctrl-Break: the keys typed ahead are dropped, "^C" and a
  // line end go to the console as its teletype writes them, and the program ends with 255.
  [[noreturn]] void EndOnBreak();

  void WriteErrorLine(std::string_view utf8_line);

 private:
  MachineConfig config_;
  std::unique_ptr<Memory> memory_;
  std::unique_ptr<Heap> heap_;
  std::unique_ptr<DosFileSystem> dos_;
  std::unique_ptr<Video> video_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<KeyboardDevice> keyboard_;
  std::unique_ptr<FrontEnd> nobody_;
  FrontEnd* front_end_;
};

// The machine the services act on. There is always one: a default machine is built on first
// use when none was installed.
Machine& CurrentMachine();

// Makes a machine current for the lifetime of the scope, then restores the previous one.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace platform
