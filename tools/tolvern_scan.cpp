// tolvern-scan: one run of the extraction engine from a shell, writing the program's report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine.h"
#include "base/cp866.h"
#include "launcher/command_line.h"
#include "launcher/host_files.h"
#include "launcher/version.h"
#include "platform/dos/file_system.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: tolvern-scan [OPTIONS] (SOURCE | --memory FIRST-LAST)\n"
    "\n"
    "Writes every run of bytes from the selected character classes that is at least the\n"
    "minimum length to a report, one line per run, in code page 866 with CR LF line ends.\n"
    "\n"
    "  SOURCE               a file to read\n"
    "  --memory FIRST-LAST  read real-mode memory from segment FIRST offset 0 through segment\n"
    "                       LAST offset 15 (1 to 4 hex digits each, e.g. A000-AFFF)\n"
    "  --memory-image FILE  the memory to read: the first MiB of FILE (default: the emulated\n"
    "                       machine's own memory)\n"
    "  --min N              shortest run written, 1..254 (default 5)\n"
    "  --classes LIST       comma list of latin, cyrillic, space, digits, punct, or all,\n"
    "                       or a bit word 0..31 (1 latin, 2 cyrillic, 4 space, 8 digits,\n"
    "                       16 punct; default latin,space)\n"
    "  --report FILE|-      the report (default TOLVERN.REP); - writes it to standard output\n"
    "  --help               show this help\n"
    "  --version            show the version\n"
    "\n"
    "Exit status: 0 done, 1 the run failed or the report or source was not written or read\n"
    "whole, 2 bad options.\n";

std::string Utf8(const Text& text) {
  return cp866::ToUtf8(text);
}

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadOptions = 2;

[[noreturn]] void BadOptions(const std::string& message) {
  std::fprintf(stderr, "tolvern-scan: %s\nTry 'tolvern-scan --help'.\n", message.c_str());
  std::exit(kExitBadOptions);
}

[[noreturn]] void Failed(const std::string& message) {
  std::fprintf(stderr, "tolvern-scan: %s\n", message.c_str());
  std::exit(kExitFailed);
}

std::int32_t ParseClasses(const std::string& list) {
  long word;
  if (launcher::ParseDecimal(list, word)) {
    if (word > kAllClasses) BadOptions("--classes: a bit word is 0..31, not " + list);
    return static_cast<std::int32_t>(word);
  }
  struct Name {
    std::string_view name;
    std::int32_t bits;
  };
  static constexpr Name kNames[] = {{"latin", kClassLatin},       {"cyrillic", kClassCyrillic},
                                    {"space", kClassSpace},       {"digits", kClassDigits},
                                    {"punct", kClassPunctuation}, {"all", kAllClasses}};
  std::int32_t flags = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = list.find(',', at);
    const std::string item = list.substr(at, comma == std::string::npos ? comma : comma - at);
    bool known = false;
    for (const Name& n : kNames) {
      if (item == n.name) {
        flags |= n.bits;
        known = true;
      }
    }
    if (!known)
      BadOptions("--classes: unknown class '" + item +
                 "' (use latin, cyrillic, space, digits, punct, all or 0..31)");
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return flags;
}

// A host path as the program's DOS side names it: code page 866, '?' for what has no code.
Text DosName(const std::string& path, const char* what) {
  Text name;
  if (!launcher::DosNameOfHostPath(path, name))
    BadOptions(std::string(what) + " path too long (" +
               std::to_string(cp866::FromUtf8(path, '?').size()) + " bytes; at most 255): " + path);
  return name;
}

// The progress bar on standard error, redrawn when the number of filled cells changes.
struct ProgressBar {
  int filled = -1;

  void Draw(int cells) {
    if (cells == filled) return;
    filled = cells;
    std::string line = "\r[";
    for (int i = 0; i < 50; ++i) line += i < cells ? '#' : '.';
    line += "] " + std::to_string(cells * 2) + "%";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
};

// What the hooks of a run report to: the bar, when there is one, and the failure text.
struct RunView {
  ProgressBar* bar = nullptr;
  std::string failure;
};

ExtractionHooks MakeHooks(RunView& view) {
  ExtractionHooks hooks;
  hooks.context = &view;
  hooks.OnFailure = [](void* c, const Text& message) {
    static_cast<RunView*>(c)->failure = Utf8(message);
  };
  if (view.bar != nullptr) {
    hooks.OnBegin = [](void* c) { static_cast<RunView*>(c)->bar->Draw(0); };
    hooks.OnProgress = [](void* c, int filled) { static_cast<RunView*>(c)->bar->Draw(filled); };
    hooks.OnEnd = [](void* c) {
      static_cast<RunView*>(c)->bar->Draw(50);
      std::fputs("\n", stderr);
    };
  }
  return hooks;
}

// What the command line asks for.
struct Options {
  ScanSettings settings;
  std::string source_path;
  std::string report_path = "TOLVERN.REP";
  std::string image_path;
  bool have_source = false;
  bool have_memory = false;
  bool to_stdout = false;
};

// Reads the command line; bad options, --help and --version end the program here.
Options ParseOptions(int argc, char** argv) {
  Options o;
  ScanSettings& settings = o.settings;
  launcher::CommandLine command_line(argc, argv);
  launcher::Argument arg;
  while (command_line.Next(arg)) {
    if (!arg.is_option) {
      if (o.have_source) BadOptions("more than one SOURCE: " + o.source_path + " and " + arg.name);
      o.source_path = arg.name;
      o.have_source = true;
      continue;
    }
    if (arg.name == "--help" || arg.name == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(kExitDone);
    }
    if (arg.name == "--version") {
      std::printf("tolvern-scan %s\n", launcher::kVersion);
      std::exit(kExitDone);
    }
    auto take_value = [&]() -> std::string {
      std::string value;
      if (!command_line.TakeValue(arg, value)) BadOptions(arg.name + " needs a value");
      return value;
    };
    if (arg.name == "--min") {
      const std::string v = take_value();
      long n;
      if (!launcher::ParseDecimal(v, n) || n < 1 || n > 254)
        BadOptions("--min: a length 1..254, not '" + v + "'");
      settings.MinLength = static_cast<std::uint8_t>(n);
    } else if (arg.name == "--classes") {
      settings.ClassFlags = ParseClasses(take_value());
    } else if (arg.name == "--report") {
      o.report_path = take_value();
      if (o.report_path.empty()) BadOptions("--report: an empty file name");
    } else if (arg.name == "--memory-image") {
      o.image_path = take_value();
    } else if (arg.name == "--memory") {
      const std::string v = take_value();
      const std::size_t dash = v.find('-');
      std::int32_t first, last;
      if (dash == std::string::npos || !launcher::ParseHex(v.substr(0, dash), 4, first) ||
          !launcher::ParseHex(v.substr(dash + 1), 4, last))
        BadOptions("--memory: FIRST-LAST with 1 to 4 hex digits each (e.g. A000-AFFF), not '" + v +
                   "'");
      if (first > last)
        BadOptions("--memory: the first segment " + v.substr(0, dash) + " is above the last " +
                   v.substr(dash + 1));
      settings.FirstSegment = first;
      settings.LastSegment = last;
      o.have_memory = true;
    } else {
      BadOptions("unknown option " + arg.name);
    }
  }
  if (o.have_source && o.have_memory) BadOptions("give either SOURCE or --memory, not both");
  if (!o.have_source && !o.have_memory) BadOptions("no source: give SOURCE or --memory FIRST-LAST");

  o.to_stdout = o.report_path == "-";
  // The DOS side takes a bare CON or NUL for its devices; a report of that name is a file.
  std::string report_lower;
  for (const char c : o.report_path)
    report_lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const bool device_name = report_lower == "con" || report_lower == "nul";
  settings.ReportName = o.to_stdout   ? "CON"_cp866
                        : device_name ? DosName("./" + o.report_path, "report")
                                      : DosName(o.report_path, "report");
  if (o.have_source) settings.SourceName = DosName(o.source_path, "source");
  return o;
}

// Makes the report at its host path and checks that the run's DOS names reach the very files
// the command line named; ends the program when they do not.
void PrepareFiles(platform::Machine& machine, const Options& o) {
  // A name with characters that code page 866 lacks reaches its file through '?', which
  // another file of the same directory may share: the run must not read, or empty, that one.
  if (o.have_source) {
    const std::string reached = machine.dos().HostPathOf(o.settings.SourceName);
    if (!reached.empty() && launcher::HostPathExists(o.source_path) &&
        !launcher::SameHostFile(reached, o.source_path))
      Failed(Utf8(kNothingToReadText) + " (" + o.source_path +
             ": its name in code page 866 names " + reached + " on the emulated drives)");
  }
  if (o.to_stdout) return;

  // The report is made at its host path first: a new DOS file would take the upper-case form
  // of the name, and a report that cannot be made is best told with the host's reason.
  if (o.have_source && launcher::SameHostFile(o.source_path, o.report_path))
    BadOptions("the report " + o.report_path + " is the source file itself");
  const int fd = open(o.report_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0)
    Failed(Utf8(kCannotOpenReportText) + " (" + o.report_path + ": " + std::strerror(errno) + ")");
  close(fd);
  // The file just made must be the one the run finds; a directory that cannot be listed
  // would have the run make another under the upper-case name.
  const std::string reached = machine.dos().HostPathOf(o.settings.ReportName);
  if (reached.empty())
    Failed(Utf8(kCannotOpenReportText) + " (" + o.report_path +
           ": not reachable from the emulated drives)");
  if (!launcher::SameHostFile(reached, o.report_path))
    Failed(Utf8(kCannotOpenReportText) + " (" + o.report_path +
           ": its name in code page 866 names " + reached + " on the emulated drives)");
}

// Ends the program for a run that could not take place, with the host's reason where there is
// one.
[[noreturn]] void ExplainNotStarted(const Options& o, const std::string& failure) {
  std::string detail;
  if (o.have_source && failure == Utf8(kNothingToReadText)) {
    struct stat st;
    const int fd = open(o.source_path.c_str(), O_RDONLY);
    if (fd < 0)
      detail = o.source_path + ": " + std::strerror(errno);
    else if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
      detail = o.source_path + ": " + std::strerror(EISDIR);
    else
      detail = o.source_path + ": not reachable from the emulated drives";
    if (fd >= 0) close(fd);
  } else if (o.have_memory && failure == Utf8(kNothingToReadText)) {
    detail = "the memory range 0-0 names no source";
  } else if (!o.to_stdout) {
    detail = o.report_path;
  }
  Failed(failure + (detail.empty() ? "" : " (" + detail + ")"));
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);

  platform::MachineConfig config;
  config.virtual_clock = true;
  if (!o.image_path.empty() && !launcher::LoadMemoryImage(o.image_path, config.memory_image))
    Failed("cannot read the memory image " + o.image_path + ": " + std::strerror(errno));
  config.console_device = [](std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  };

  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  PrepareFiles(machine, o);

  ProgressBar bar;
  RunView view;
  if (isatty(STDERR_FILENO) == 1) view.bar = &bar;
  // The engine reports nothing through the error box, but should the library end the program,
  // its exit code is passed on.
  ExtractionResult result = ExtractionResult::kNotStarted;
  const int program_exit =
      platform::RunProgram([&] { result = RunExtraction(o.settings, MakeHooks(view)); });
  if (program_exit != 0) return program_exit;
  const bool stdout_lost = o.to_stdout && (std::fflush(stdout) != 0 || std::ferror(stdout));

  switch (result) {
    case ExtractionResult::kCompleted:
      if (stdout_lost) Failed(Utf8(ExtractionResultMessage(ExtractionResult::kReportWriteFailed)));
      return kExitDone;
    case ExtractionResult::kNotStarted:
      ExplainNotStarted(o, view.failure);
    case ExtractionResult::kReportWriteFailed:
    case ExtractionResult::kSourceReadFailed: {
      const std::string which = result == ExtractionResult::kReportWriteFailed
                                    ? (o.to_stdout ? std::string("standard output") : o.report_path)
                                    : o.source_path;
      Failed(Utf8(ExtractionResultMessage(result)) + " (" + which + ")");
    }
  }
  return kExitFailed;
}
