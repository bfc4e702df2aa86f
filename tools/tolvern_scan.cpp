// tolvern-scan: one run of the extraction engine from a shell, writing the program's report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "engine/engine.h"
#include "launcher/command_line.h"
#include "launcher/host_files.h"
#include "launcher/host_paths.h"
#include "launcher/scan_plan_options.h"
#include "launcher/terminal_text.h"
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
    "  -j, --jobs N         threads scanning a file's chunks (default: the processors this\n"
    "                       process may use); the report is the same for every N\n"
    "  --range START:END    only the runs that begin at bytes [START, END) of the source, each\n"
    "                       whole; decimal or 0x hex, END may be left out; the header only\n"
    "                       from 0, so the reports of consecutive ranges add up to the whole\n"
    "  --help               show this help\n"
    "  --version            show the version\n"
    "\n"
    "The source is checked and opened before the report is made or emptied, and a report\n"
    "(or standard output) that is the source or the memory image is refused. A pipe is\n"
    "waited for until its other end opens. A report file is locked for the run: a second\n"
    "run writing it at the same time is refused and leaves it whole.\n"
    "\n"
    "Exit status: 0 done, 1 the run failed or the report or source was not written or read\n"
    "whole, 2 bad options (among them a report that is the source, a report locked by\n"
    "another run, and --memory 0-0).\n";

std::string Utf8(const Text& text) {
  return cp866::ToUtf8(text);
}

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadOptions = 2;

// Messages name what the user gave: shown as text, so that no name can work the terminal.
[[noreturn]] void BadOptions(const std::string& message) {
  std::fprintf(stderr, "tolvern-scan: %s\nTry 'tolvern-scan --help'.\n",
               launcher::ShownOnTerminal(message).c_str());
  std::exit(kExitBadOptions);
}

[[noreturn]] void Failed(const std::string& message) {
  std::fprintf(stderr, "tolvern-scan: %s\n", launcher::ShownOnTerminal(message).c_str());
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

// Fails when a host path given on the command line does not fit a DOS name (255 bytes).
void CheckNameLength(const std::string& path, const char* what) {
  Text name;
  if (!launcher::DosNameOfHostPath(path, name))
    BadOptions(std::string(what) + " path too long (" +
               std::to_string(cp866::FromUtf8(path, '?').size()) + " bytes; at most 255): " + path);
}

// The progress on standard error: a bar redrawn when the number of filled cells changes, or,
// for a source whose size the host does not tell (a pipe, a file under /proc), the bytes read.
struct Progress {
  bool size_known = true;
  const platform::DosFileSystem* dos = nullptr;
  int filled = -1;
  std::uint64_t shown_bytes = 0;

  void Begin() {
    if (size_known)
      Cells(0);
    else
      Bytes(true);
  }
  void Step(int cells) {
    if (size_known)
      Cells(cells);
    else
      Bytes(false);
  }
  void End() {
    if (size_known)
      Cells(50);
    else
      Bytes(true);
    std::fputs("\n", stderr);
  }

 private:
  void Cells(int cells) {
    if (cells == filled) return;
    filled = cells;
    std::string line = "\r[";
    for (int i = 0; i < 50; ++i) line += i < cells ? '#' : '.';
    line += "] " + std::to_string(cells * 2) + "%";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  // Redrawn every MiB or so, and always at the ends.
  void Bytes(bool always) {
    const std::uint64_t read = dos->bytes_read();
    if (!always && read < shown_bytes + (1u << 20)) return;
    shown_bytes = read;
    std::fprintf(stderr, "\r%llu bytes read", static_cast<unsigned long long>(read));
    std::fflush(stderr);
  }
};

// What the hooks of a run report to: the progress, when there is one, and the failure text.
struct RunView {
  Progress* progress = nullptr;
  std::string failure;
};

ExtractionHooks MakeHooks(RunView& view) {
  ExtractionHooks hooks;
  hooks.context = &view;
  hooks.OnFailure = [](void* c, const Text& message) {
    static_cast<RunView*>(c)->failure = Utf8(message);
  };
  if (view.progress != nullptr) {
    hooks.OnBegin = [](void* c) { static_cast<RunView*>(c)->progress->Begin(); };
    hooks.OnProgress = [](void* c, int filled) {
      static_cast<RunView*>(c)->progress->Step(filled);
    };
    hooks.OnEnd = [](void* c) { static_cast<RunView*>(c)->progress->End(); };
  }
  return hooks;
}

// What the command line asks for.
struct Options {
  ScanSettings settings;
  ScanPlan plan;
  std::string source_path;
  std::string report_path = "TOLVERN.REP";
  std::string image_path;
  bool have_image = false;
  bool have_source = false;
  bool have_memory = false;
  bool to_stdout = false;
  // Found before the run: the host file the source is, and whether the host knows its size;
  // the report's host path, and whether a file is there yet.
  std::string source_host;
  bool source_size_known = true;
  std::string report_host;
  bool report_exists = false;
};

// Reads the command line; bad options, --help and --version end the program here.
Options ParseOptions(int argc, char** argv) {
  Options o;
  ScanSettings& settings = o.settings;
  o.plan.jobs = launcher::AvailableProcessors();
  launcher::CommandLine command_line(argc, argv);
  launcher::Argument arg;
  while (command_line.Next(arg)) {
    if (!arg.is_option) {
      if (o.have_source) BadOptions("more than one SOURCE: " + o.source_path + " and " + arg.name);
      o.source_path = arg.name;
      o.have_source = true;
      continue;
    }
    const bool flag = arg.name == "--help" || arg.name == "-h" || arg.name == "--version";
    if (flag && arg.inline_value) BadOptions(arg.name + " takes no value");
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
      if (o.image_path.empty()) BadOptions("--memory-image: an empty file name");
      o.have_image = true;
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
      if (first + last == 0) BadOptions("--memory: the range " + v + " names no source");
      settings.FirstSegment = first;
      settings.LastSegment = last;
      o.have_memory = true;
    } else if (arg.name == "--jobs" || arg.name == "-j" ||
               (arg.name.rfind("-j", 0) == 0 && !arg.inline_value)) {
      const std::string v =
          arg.name.size() > 2 && arg.name[1] == 'j' ? arg.name.substr(2) : take_value();
      long n;
      if (!launcher::ParseDecimal(v, n) || n < 1 || n > launcher::kMaxScanJobs)
        BadOptions("--jobs: a number of threads 1.." + std::to_string(launcher::kMaxScanJobs) +
                   ", not '" + v + "'");
      o.plan.jobs = static_cast<unsigned>(n);
    } else if (arg.name == "--range") {
      std::string error;
      if (!launcher::ParseByteRange(take_value(), o.plan.first_byte, o.plan.end_byte, error))
        BadOptions("--range: " + error);
    } else {
      BadOptions("unknown option " + arg.name);
    }
  }
  if (o.have_source && o.have_memory) BadOptions("give either SOURCE or --memory, not both");
  if (!o.have_source && !o.have_memory) BadOptions("no source: give SOURCE or --memory FIRST-LAST");

  o.to_stdout = o.report_path == "-";
  if (!o.to_stdout) CheckNameLength(o.report_path, "report");
  if (o.have_source) CheckNameLength(o.source_path, "source");
  return o;
}

[[noreturn]] void NoSource(const Options& o, const std::string& why) {
  Failed(Utf8(kNothingToReadText) + " (" + o.source_path + ": " + why + ")");
}

[[noreturn]] void CannotOpenReport(const Options& o, const std::string& why) {
  Failed(Utf8(kCannotOpenReportText) + " (" + o.report_path + ": " + why + ")");
}

std::string NamesAnother(const launcher::DosNameChoice& choice) {
  return choice.reached_instead.empty() ? "not reachable from the emulated drives"
                                        : "its name in code page 866 names " +
                                              choice.reached_instead + " on the emulated drives";
}

// Finds the source's host file and the DOS name that reaches it, before anything is created:
// the host's reading of the path first, else the path as a DOS name (case, short aliases).
void FindSource(platform::Machine& machine, Options& o) {
  if (!o.have_source) return;
  const Text as_given = Text::FromBytes(cp866::FromUtf8(o.source_path, '?'));
  std::string resolved;
  const int error = launcher::ResolveHostPath(o.source_path, resolved);
  struct stat st;
  if (error == 0 && stat(resolved.c_str(), &st) == 0) {
    launcher::DosNameChoice choice;
    if (!launcher::DosNameReaching(machine.dos(), o.source_path, resolved, choice))
      NoSource(o, NamesAnother(choice));
    o.settings.SourceName = choice.name;
  } else {
    const int host_error = error != 0 ? error : errno;
    resolved = machine.dos().HostPathOf(as_given);
    if (resolved.empty() || stat(resolved.c_str(), &st) != 0)
      NoSource(o, std::strerror(host_error));
    o.settings.SourceName = as_given;
  }
  if (S_ISDIR(st.st_mode)) NoSource(o, std::strerror(EISDIR));
  if (access(resolved.c_str(), R_OK) != 0) NoSource(o, std::strerror(errno));
  o.source_host = resolved;
  o.source_size_known = S_ISREG(st.st_mode) && st.st_size > 0;
}

// A report that is the source, or the memory image, would destroy what the run reads.
void RefuseReportThatIsTheInput(const Options& o, const std::string& report_host,
                                const std::string& what) {
  if (o.have_source && launcher::SameHostFile(report_host, o.source_host))
    BadOptions(what + " is the source file itself (" + o.source_path + ")");
  if (o.have_image && launcher::SameHostFile(report_host, o.image_path))
    BadOptions(what + " is the memory image itself (" + o.image_path + ")");
}

// Refuses a report that must not or cannot be written, before the source is opened and before
// anything is made: the report's host path and whether it exists go to `o`.
void CheckReport(Options& o) {
  if (o.to_stdout) {
    RefuseReportThatIsTheInput(o, "/dev/stdout", "standard output");
    return;
  }
  const std::string what = "the report " + o.report_path;
  // By DOS rules first: a report that is a new host file could still make the source's name
  // reach it once it exists.
  const Text as_given = Text::FromBytes(cp866::FromUtf8(o.report_path, '?'));
  if (o.have_source && platform::SameDosFile(as_given, o.settings.SourceName))
    BadOptions(what + " is the source file itself (" + o.source_path + " by its DOS name)");

  if (const int error = launcher::ResolveHostPath(o.report_path, o.report_host))
    CannotOpenReport(o, std::strerror(error));
  struct stat st;
  if (stat(o.report_host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) CannotOpenReport(o, std::strerror(EISDIR));
    RefuseReportThatIsTheInput(o, o.report_host, what);
    if (access(o.report_host.c_str(), W_OK) != 0) CannotOpenReport(o, std::strerror(errno));
    o.report_exists = true;
    return;
  }
  // Only a missing file is made: a name the host cannot follow (a link loop, a directory it may
  // not search) says why, and a link that leads nowhere is not followed to make one.
  const int error = errno;
  if (error != ENOENT) CannotOpenReport(o, std::strerror(error));
  if (lstat(o.report_host.c_str(), &st) == 0) CannotOpenReport(o, "a link to nothing");
}

// Chooses the report's DOS name; a new report is made at its host path first, so that it keeps
// the name's case. Nothing that exists is opened here: the run opens the report once (a pipe
// there sees one writer). Called once the source is open, so that a source that cannot be read
// leaves no new report.
void PrepareReport(platform::Machine& machine, Options& o) {
  if (o.to_stdout) {
    o.settings.ReportName = "CON"_cp866;
    return;
  }
  const std::string& resolved = o.report_host;
  bool created = false;
  if (!o.report_exists) {
    const int fd = open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      close(fd);
      created = true;
    } else if (errno == EEXIST) {
      // Made meanwhile (another run's report, while this one waited for its source): checked
      // as any existing report is, and the run's lock then tells whether it is still written.
      CheckReport(o);
      if (!o.report_exists) CannotOpenReport(o, std::strerror(EEXIST));
    } else {
      CannotOpenReport(o, std::strerror(errno));
    }
  }
  launcher::DosNameChoice choice;
  const bool reached = launcher::DosNameReaching(machine.dos(), o.report_path, resolved, choice);
  // The new file must not have taken the source's name from it.
  const bool source_moved =
      o.have_source &&
      !launcher::SameHostFile(machine.dos().HostPathOf(o.settings.SourceName), o.source_host);
  if (!reached || source_moved) {
    if (created) unlink(resolved.c_str());
    if (!reached) CannotOpenReport(o, NamesAnother(choice));
    NoSource(o, "its DOS name would name the new report");
  }
  o.settings.ReportName = choice.name;
}

// Standard output, written as it comes; the first failure is kept for the explanation.
int stdout_error = 0;

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty() && stdout_error == 0) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0)
      bytes.remove_prefix(static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      stdout_error = n < 0 ? errno : EIO;
  }
}

std::string HostReason(platform::Machine& machine) {
  const int error = machine.dos().host_error();
  return error == 0 ? std::string() : std::string(": ") + std::strerror(error);
}

// Ends the program for a run that could not take place, with the host's reason where there is
// one.
[[noreturn]] void ExplainNotStarted(platform::Machine& machine, const Options& o,
                                    const std::string& failure) {
  if (failure == Utf8(kCannotOpenReportText)) {
    if (o.have_source && platform::SameDosFile(o.settings.ReportName, o.settings.SourceName))
      BadOptions("the report " + o.report_path + " is the source file itself (" + o.source_path +
                 " by its DOS name)");
    if (machine.dos().host_error() == EWOULDBLOCK)
      BadOptions("the report " + o.report_path +
                 " is being written by another run (it is locked); it is left as it was");
    Failed(failure + " (" + o.report_path + HostReason(machine) + ")");
  }
  if (o.have_source) Failed(failure + " (" + o.source_path + HostReason(machine) + ")");
  Failed(failure);
}

}  // namespace

int main(int argc, char** argv) {
  // A report past the file-size limit is a failed write with its reason, not the end.
  std::signal(SIGXFSZ, SIG_IGN);
  Options o = ParseOptions(argc, argv);

  platform::MachineConfig config;
  config.virtual_clock = true;
  int image_error = 0;
  if (o.have_image && !launcher::LoadMemoryImage(o.image_path, config.memory_image, &image_error))
    Failed("cannot read the memory image " + o.image_path + ": " + std::strerror(image_error));
  config.console_device = WriteStandardOutput;
  config.error_output = launcher::WriteHostErrorLine;
  if (o.have_image) config.never_written.push_back(o.image_path);
  // As shell tools do: a pipe is waited for until its other end comes, and a report is locked
  // for the run, so that two runs writing it at once cannot mix.
  config.wait_for_pipe_ends = true;
  config.lock_text_files = true;

  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  FindSource(machine, o);
  CheckReport(o);
  // The source is opened before the report is made or emptied: a source that passes the checks
  // and still cannot be opened (a socket, a terminal that is not there) leaves the report as it
  // was.
  if (!OpenSource(o.settings)) ExplainNotStarted(machine, o, Utf8(kNothingToReadText));
  PrepareReport(machine, o);

  Progress progress;
  progress.size_known = !o.have_source || o.source_size_known;
  progress.dos = &machine.dos();
  RunView view;
  if (isatty(STDERR_FILENO) == 1) view.progress = &progress;
  // The engine reports nothing through the error box, but should the library end the program,
  // its exit code is passed on.
  ExtractionResult result = ExtractionResult::kNotStarted;
  const int program_exit = platform::RunProgram([&] {
    result = RunExtraction(o.settings, MakeHooks(view), o.plan, {.source_already_open = true});
  });
  if (program_exit != 0) return program_exit;
  if (result == ExtractionResult::kCompleted && stdout_error != 0)
    result = ExtractionResult::kReportWriteFailed;

  switch (result) {
    case ExtractionResult::kCompleted:
      return kExitDone;
    case ExtractionResult::kNotStarted:
      ExplainNotStarted(machine, o, view.failure);
    case ExtractionResult::kReportWriteFailed: {
      const std::string where =
          o.to_stdout ? "standard output" + (stdout_error != 0
                                                 ? std::string(": ") + std::strerror(stdout_error)
                                                 : std::string())
                      : o.report_path + HostReason(machine);
      Failed(Utf8(ExtractionResultMessage(result)) + " (" + where + ")");
    }
    case ExtractionResult::kSourceReadFailed: {
      const int error = machine.dos().host_read_error();
      Failed(Utf8(ExtractionResultMessage(result)) + " (" + o.source_path +
             (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) + ")");
    }
  }
  return kExitFailed;
}
