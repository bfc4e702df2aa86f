#include "launcher/tolvern_options.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "launcher/command_line.h"

namespace launcher {

const char* const kTolvernUsage =
    "Usage: tolvern [--terminal | --window [--scale N] | --headless]\n"
    "               [--mount X=DIR]... [--memory-image FILE] [--adapter NAME] [--heap BYTES]\n"
    "               [--keys KEYS] [--keys-file FILE] [--dump FILE] [--screenshot FILE.png]\n"
    "\n"
    "Runs Tolvern on an emulated PC with a VGA: pick a file or a memory range, choose the\n"
    "character classes, and write every run of readable text to a report.\n"
    "\n"
    "  --terminal           show the screen in this terminal (the default when standard input\n"
    "                       and output are terminals)\n"
    "  --window             show the VGA screen in a desktop window; --scale N (1 to 4) sizes it\n"
    "  --headless           show nothing; the run stops with exit code 3 when its keys are used "
    "up\n"
    "  --mount X=DIR        drive X: is the host directory DIR (repeatable; C: is / unless given)\n"
    "  --memory-image FILE  the memory the program reads: the first MiB of FILE\n"
    "  --adapter NAME       vga (default), mcga, ega, cga, mda or hercules\n"
    "  --heap BYTES         the DOS heap, 0 to 655360 bytes (default 524288)\n"
    "  --keys KEYS          keys typed first, e.g. '<Right><Enter>abc<Esc>' (<< is a '<')\n"
    "  --keys-file FILE     the same, read from a file (at most 16 MiB)\n"
    "  --dump FILE          write the screen's cells as text when the run ends\n"
    "  --screenshot FILE    write the screen as a PNG when the run ends\n"
    "  --help, --version\n"
    "\n"
    "Exit status: the program's own (0 done, 20 error box, 255 Ctrl-Break), 3 a headless run\n"
    "whose keys were used up, 2 bad options.\n";

namespace {

// Reads at most one byte past the limit, so that a device that never ends (/dev/zero) or a
// huge file is refused without being read whole.
bool ReadKeyFile(const std::string& path, std::string& text, std::string& error) {
  const auto fail = [&](int host_error) {
    error = "--keys-file: cannot read " + path + ": " + std::strerror(host_error);
    return false;
  };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(errno);
  text.clear();
  char buffer[64 * 1024];
  while (text.size() <= kMaxKeyFileBytes) {
    const std::size_t want = std::min(sizeof buffer, kMaxKeyFileBytes + 1 - text.size());
    const ssize_t n = read(fd, buffer, want);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int host_error = errno;
      close(fd);
      return fail(host_error);
    }
  }
  close(fd);
  if (text.size() > kMaxKeyFileBytes) {
    error = "--keys-file: " + path + " is larger than " + std::to_string(kMaxKeyFileBytes >> 20) +
            " MiB";
    return false;
  }
  return true;
}

bool ParseAdapter(const std::string& name, platform::Adapter& adapter) {
  struct Named {
    const char* name;
    platform::Adapter adapter;
  };
  static constexpr Named kNames[] = {
      {"vga", platform::Adapter::kVga}, {"mcga", platform::Adapter::kMcga},
      {"ega", platform::Adapter::kEga}, {"cga", platform::Adapter::kCga},
      {"mda", platform::Adapter::kMda}, {"hercules", platform::Adapter::kHercules}};
  for (const Named& n : kNames) {
    if (name == n.name) {
      adapter = n.adapter;
      return true;
    }
  }
  return false;
}

bool ParseMount(const std::string& value, TolvernOptions& options, std::string& error) {
  const char letter = value.size() >= 2 ? value[0] : '\0';
  const char drive = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
  if (drive < 'A' || drive > 'Z' || value[1] != '=' || value.size() == 2) {
    error = "--mount: X=DIR with a drive letter A to Z, not '" + value + "'";
    return false;
  }
  for (const platform::Mount& m : options.mounts) {
    if (m.drive == drive) {
      error = std::string("--mount: drive ") + drive + ": is mounted twice";
      return false;
    }
  }
  const std::string dir = value.substr(2);
  std::error_code ec;
  // The directory as the host resolves it: links and ".." are the host's business.
  const std::filesystem::path host = std::filesystem::canonical(dir, ec);
  if (ec || !std::filesystem::is_directory(host, ec)) {
    error = "--mount: " + dir + " is not a directory" + (ec ? ": " + ec.message() : "");
    return false;
  }
  options.mounts.push_back({drive, host});
  return true;
}

}  // namespace

bool ParseTolvernOptions(int argc, char** argv, TolvernOptions& options, std::string& error) {
  options = TolvernOptions{};
  CommandLine command_line(argc, argv);
  Argument arg;
  bool front_end_given = false;
  auto choose_front_end = [&](FrontEndChoice choice) {
    if (front_end_given && options.front_end != choice) {
      error = "give one of --terminal, --window and --headless";
      return false;
    }
    front_end_given = true;
    options.front_end = choice;
    return true;
  };
  while (command_line.Next(arg)) {
    if (!arg.is_option) {
      error = "tolvern takes no operands (the program has no command line): '" + arg.name + "'";
      return false;
    }
    static const char* const kFlags[] = {"--help", "--version", "--terminal", "--window",
                                         "--headless"};
    static const char* const kValued[] = {"--scale",     "--mount", "--memory-image",
                                          "--adapter",   "--heap",  "--keys",
                                          "--keys-file", "--dump",  "--screenshot"};
    const auto named = [&](const auto& names) {
      for (const char* n : names)
        if (arg.name == n) return true;
      return false;
    };
    const bool is_flag = named(kFlags);
    if (!is_flag && !named(kValued)) {
      error = "unknown option " + arg.name;
      return false;
    }
    if (is_flag && arg.inline_value) {
      error = arg.name + " takes no value";
      return false;
    }
    std::string value;
    if (!is_flag && !command_line.TakeValue(arg, value)) {
      error = arg.name + " needs a value";
      return false;
    }
    if (arg.name == "--help") {
      options.help = true;
    } else if (arg.name == "--version") {
      options.version = true;
    } else if (arg.name == "--terminal") {
      if (!choose_front_end(FrontEndChoice::kTerminal)) return false;
    } else if (arg.name == "--window") {
      if (!choose_front_end(FrontEndChoice::kWindow)) return false;
    } else if (arg.name == "--headless") {
      if (!choose_front_end(FrontEndChoice::kHeadless)) return false;
    } else if (arg.name == "--scale") {
      long n;
      if (!ParseDecimal(value, n) || n < 1 || n > 4) {
        error = "--scale: 1 to 4, not '" + value + "'";
        return false;
      }
      options.scale = static_cast<int>(n);
    } else if (arg.name == "--mount") {
      if (!ParseMount(value, options, error)) return false;
    } else if (arg.name == "--memory-image") {
      if (value.empty()) {
        error = "--memory-image: an empty file name";
        return false;
      }
      options.memory_image = value;
    } else if (arg.name == "--adapter") {
      if (!ParseAdapter(value, options.adapter)) {
        error = "--adapter: vga, mcga, ega, cga, mda or hercules, not '" + value + "'";
        return false;
      }
    } else if (arg.name == "--heap") {
      long n;
      if (!ParseDecimal(value, n) || n > static_cast<long>(kMaxHeapBytes)) {
        error =
            "--heap: a byte count 0 to " + std::to_string(kMaxHeapBytes) + ", not '" + value + "'";
        return false;
      }
      options.heap_bytes = static_cast<std::uint32_t>(n);
    } else if (arg.name == "--keys") {
      options.key_scripts.push_back({"--keys", value});
    } else if (arg.name == "--keys-file") {
      KeyScriptSource source{value, {}};
      if (value.empty()) {
        error = "--keys-file: an empty file name";
        return false;
      }
      if (!ReadKeyFile(value, source.text, error)) return false;
      options.key_scripts.push_back(std::move(source));
    } else if (arg.name == "--dump" || arg.name == "--screenshot") {
      if (value.empty()) {
        error = arg.name + ": an empty file name";
        return false;
      }
      (arg.name == "--dump" ? options.dump_path : options.screenshot_path) = value;
    }
  }
  if (options.scale != 0 && options.front_end != FrontEndChoice::kWindow) {
    error = "--scale goes with --window";
    return false;
  }
  return true;
}

}  // namespace launcher
