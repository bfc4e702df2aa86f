// The host options of `tolvern` (the program itself takes no command line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/option_table.h"
#include "platform/machine.h"

namespace launcher {

enum class FrontEndChoice { kDefault, kTerminal, kWindow, kHeadless };

// One key script as given: its text (UTF-8) and where it came from, for error messages.
struct KeyScriptSource {
  std::string origin;  // "--keys" or the file's path
  std::string text;
  bool from_file = false;  // --keys-file: origin is a host file the run reads
};

struct TolvernOptions {
  FrontEndChoice front_end = FrontEndChoice::kDefault;
  int scale = 0;  // --scale; 0 leaves the window front end its default
  std::vector<platform::Mount> mounts;
  std::string memory_image;
  platform::Adapter adapter = platform::Adapter::kVga;
  std::uint32_t heap_bytes = 512 * 1024;
  std::vector<KeyScriptSource> key_scripts;  // typed in this order, before any live key
  std::string dump_path;
  std::string screenshot_path;
  // --summary: a headless run, too, names the files it wrote when it ends.
  bool summary = false;
  // --verbose: the window says what it does without (no audio output) and why.
  bool verbose = false;
  bool help = false;
  bool version = false;
};

// The largest --heap: a DOS program's conventional memory.
inline constexpr std::uint32_t kMaxHeapBytes = 640 * 1024;
// The largest --keys-file; a longer one is refused.
inline constexpr std::size_t kMaxKeyFileBytes = std::size_t{16} << 20;

// Its options, one row each.
const OptionTable<TolvernOptions>& TolvernOptionTable();

// What --help shows.
std::string TolvernHelp();

// Reads the command line. False with a message (no program name, no line end) for a bad one.
// Key-script files are read here (at most kMaxKeyFileBytes); mounted directories must exist.
bool ParseTolvernOptions(int argc, char** argv, TolvernOptions& options, std::string& error);

}  // namespace launcher
