/*
 * Turns the command line into a TolvernOptions by way of one constant table, whose rows each hold
 * an option's name, help and setter. ParseTolvernOptions hands the table to ReadCommandLine; the
 * setters check a value, store it in the options or put the reason for refusing it in a string.
 * Key files are read and mounted directories resolved during that pass, so the parse touches the
 * host's files. Rules between two different options are kept in two places: the front ends in
 * their setter, --scale after the whole line is read.
 */
#include "launcher/tolvern_options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "launcher/option_values.h"

namespace launcher {

namespace {

// Reads at most one byte past the limit, so that a device that never ends (/dev/zero) or a
// huge file is refused without being read whole.
bool ReadKeyFile(const std::string& path, std::string& text, std::string& error) {
  // Takes the error number as an argument, so that a caller can save errno before a close that may
  // change it.
  const auto fail = [&](int host_error) {
    error = "cannot read " + path + ": " + std::strerror(host_error);
    return false;
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(errno);
  text.clear();
  char buffer[64 * 1024];
  while (text.size() <= kMaxKeyFileBytes) {
    // Never 0, since the loop runs only while the text is within the limit; a read of 0 bytes
    // therefore means the end of the file. With exactly 16777216 bytes held, one more is asked
    // for: if it comes, the size of 16777217 ends the loop and the file is refused below.
    const std::size_t want = std::min(sizeof buffer, kMaxKeyFileBytes + 1 - text.size());
    const ssize_t n = read(fd, buffer, want);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // An interrupted read (EINTR) skips this branch and is tried again with the text so far
      // kept.
      const int host_error = errno;
      close(fd);
      return fail(host_error);
    }
  }
  close(fd);
  if (text.size() > kMaxKeyFileBytes) {
    error = path + " is larger than " + std::to_string(kMaxKeyFileBytes >> 20) + " MiB";
    return false;
  }
  return true;
}

// The help of the --adapter row repeats these names by hand, so a new one goes in both places.
constexpr NamedValue<platform::Adapter> kAdapters[] = {
    {"vga", platform::Adapter::kVga}, {"mcga", platform::Adapter::kMcga},
    {"ega", platform::Adapter::kEga}, {"cga", platform::Adapter::kCga},
    {"mda", platform::Adapter::kMda}, {"hercules", platform::Adapter::kHercules}};

bool ParseMount(TolvernOptions& options, const std::string& value, std::string& why) {
  // A value under two characters gives '\0', which fails the range check below before value[1] is
  // looked at. A small letter is raised by 32: 'd' (100) becomes 'D' (68).
  const char letter = value.size() >= 2 ? value[0] : '\0';
  const char drive = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  if (drive < 'A' || drive > 'Z' || value[1] != '=' || value.size() == 2) {
    why = "X=DIR with a drive letter A to Z, not '" + value + "'";
    return false;
  }
  // Compared after the letter is raised, so "c=/a" and "C=/b" clash.
  for (const platform::Mount& m : options.mounts) {
    if (m.drive == drive) {
      why = std::string("drive ") + drive + ": is mounted twice";
      return false;
    }
  }
  const std::string dir = value.substr(2);
  std::error_code ec;
  // The directory as the host resolves it: links and ".." are the host's business.
  const std::filesystem::path host = std::filesystem::canonical(dir, ec);
  // When canonical fails, is_directory is not called and `ec` keeps the reason for the message. A
  // path that resolves to a regular file leaves `ec` clear, and the message then ends without a
  // reason.
  if (ec || !std::filesystem::is_directory(host, ec)) {
    why = dir + " is not a directory" + (ec ? ": " + ec.message() : "");
    return false;
  }
  options.mounts.push_back({drive, host});
  return true;
}

// One front end at a time: the same one again is no choice.
template <FrontEndChoice kChoice>
bool ChooseFrontEnd(TolvernOptions& options, const std::string&, std::string& why) {
  // kDefault stands for no choice yet: "--window --window" passes, "--window --headless" is
  // refused.
  if (options.front_end != FrontEndChoice::kDefault && options.front_end != kChoice) {
    why = "give one of --terminal, --window and --headless";
    return false;
  }
  options.front_end = kChoice;
  return true;
}

using Row = OptionRow<TolvernOptions>;

constexpr Row kRows[] = {
    {.long_name = "--terminal",
     .help = "show the screen in this terminal (the default when standard input\n"
             "and output are terminals)",
     .set = ChooseFrontEnd<FrontEndChoice::kTerminal>},
    {.long_name = "--window",
     .help = "show the VGA screen in a desktop window; --scale N (1 to 4) sizes it,\n"
             "by default 2 (a 1280x960 window), or 1 where the desktop is smaller",
     .set = ChooseFrontEnd<FrontEndChoice::kWindow>},
    {.long_name = "--scale",
     .value_name = "N",
     .help = "the window's scale, 1 to 4 (default: 2 where the desktop has room, else 1)",
     .set =
         [](TolvernOptions& o, const std::string& v, std::string& why) {
           long n;
           // The range starts at 1, which keeps 0 free to mean that --scale was not given;
           // ParseTolvernOptions relies on that.
           if (!TakeDecimal(v, 1, 4, "1 to 4", n, why)) return false;
           o.scale = static_cast<int>(n);
           return true;
         },
     .listing = Listing::kUnlisted},
    {.long_name = "--headless",
     .help = "show nothing; the run stops with exit code 3 when its keys are used up",
     .set = ChooseFrontEnd<FrontEndChoice::kHeadless>},
    {.long_name = "--mount",
     .value_name = "X=DIR",
     .help = "drive X: is the host directory DIR (repeatable; C: is / unless given)",
     .set = ParseMount},
    {.long_name = "--memory-image",
     .value_name = "FILE",
     .help = "the memory the program reads: the first MiB of FILE",
     .set = SetFileName<&TolvernOptions::memory_image>},
    {.long_name = "--adapter",
     .value_name = "NAME",
     .help = "vga (default), mcga, ega, cga, mda or hercules",
     .set =
         [](TolvernOptions& o, const std::string& v, std::string& why) {
           return TakeNamed<platform::Adapter>(kAdapters, v, o.adapter, why);
         }},
    {.long_name = "--heap",
     .value_name = "BYTES",
     .help = "the DOS heap, 0 to 655360 bytes (default 524288)",
     .set =
         [](TolvernOptions& o, const std::string& v, std::string& why) {
           long n;
           if (!TakeDecimal(v, 0, kMaxHeapBytes,
                            "a byte count 0 to " + std::to_string(kMaxHeapBytes), n, why))
             return false;
           o.heap_bytes = static_cast<std::uint32_t>(n);
           return true;
         }},
    {.long_name = "--keys",
     .value_name = "KEYS",
     .help = "keys typed first, e.g. '<Right><Enter>abc<Esc>' (<< is a '<')",
     .set =
         [](TolvernOptions& o, const std::string& v, std::string&) {
           // Appended, not replaced: repeated --keys and --keys-file share this list and keep
           // their order on the command line.
           o.key_scripts.push_back({"--keys", v});
           return true;
         }},
    {.long_name = "--keys-file",
     .value_name = "FILE",
     .help = "the same, read from a file (at most 16 MiB)",
     .set =
         [](TolvernOptions& o, const std::string& v, std::string& why) {
           // Filled apart from the options, so a file that fails to read adds no script.
           KeyScriptSource source;
           source.from_file = true;
           if (!TakeFileName(v, source.origin, why) || !ReadKeyFile(v, source.text, why))
             return false;
           o.key_scripts.push_back(std::move(source));
           return true;
         }},
    {.long_name = "--dump",
     .value_name = "FILE",
     .help = "write the screen's cells as text when the run ends",
     .set = SetFileName<&TolvernOptions::dump_path>},
    {.long_name = "--screenshot",
     .value_name = "FILE",
     .help = "write the screen as a PNG when the run ends",
     .set = SetFileName<&TolvernOptions::screenshot_path>},
    {.long_name = "--summary",
     .help = "name the reports written, their sizes and runs, on standard error at\n"
             "the end, headless too (terminal and window runs always do)",
     .set = SetFlag<&TolvernOptions::summary>},
    {.long_name = "--verbose",
     .help = "tell on standard error when the window has no audio output, and why",
     .set = SetFlag<&TolvernOptions::verbose>},
    {.long_name = "--help", .set = SetFlag<&TolvernOptions::help>},
    {.long_name = "--version",
     .set = SetFlag<&TolvernOptions::version>,
     .listing = Listing::kBesidePrevious},
};

bool RefuseOperand(TolvernOptions&, const std::string& operand, std::string& why) {
  why = "tolvern takes no operands (the program has no command line): '" + operand + "'";
  return false;
}

// Ties the rows to the operand handler; parsing and help both use this one table, so they cannot
// disagree on the options.
constexpr OptionTable<TolvernOptions> kTable{kRows, RefuseOperand};

constexpr HelpPage kHelpPage{
    .intro =
        "Usage: tolvern [--terminal | --window [--scale N] | --headless]\n"
        "               [--mount X=DIR]... [--memory-image FILE] [--adapter NAME] [--heap BYTES]\n"
        "               [--keys KEYS] [--keys-file FILE] [--dump FILE] [--screenshot FILE.png]\n"
        "               [--summary] [--verbose]\n"
        "\n"
        "Runs Tolvern on an emulated PC with a VGA: pick a file or a memory range, choose the\n"
        "character classes, and write every run of readable text to a report. It is used with\n"
        "the keyboard alone: a mouse click does nothing, in the terminal or in the window.\n",
    .closing =
        "Exit status: the program's own (0 done, 20 error box, 255 Ctrl-Break), 3 a headless run\n"
        "whose keys were used up, 2 bad options.\n"};

}  // namespace

const OptionTable<TolvernOptions>& TolvernOptionTable() {
  return kTable;
}

// The option texts come from the rows, but the usage lines in kHelpPage are written by hand and
// need changing along with them.
std::string TolvernHelp() {
  return HelpText(kHelpPage, kTable);
}

bool ParseTolvernOptions(int argc, char** argv, TolvernOptions& options, std::string& error) {
  // Starts from the defaults, so nothing from an earlier parse stays; after a failure the options
  // set before the bad one remain.
  options = TolvernOptions{};
  if (!ReadCommandLine(argc, argv, kTable, options, error)) return false;
  // Checked once everything is read, so "--scale 3 --window" is as good as the other order.
  if (options.scale != 0 && options.front_end != FrontEndChoice::kWindow) {
    error = "--scale goes with --window";
    return false;
  }
  return true;
}

}  // namespace launcher
