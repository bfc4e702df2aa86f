#include "launcher/scan_failures.h"

#include <cerrno>
#include <cstring>

#include "base/cp866.h"
#include "launcher/standard_output.h"
#include "platform/dos/file_system.h"
#include "platform/services.h"

namespace launcher {

namespace {

std::string Utf8(const Text& text) {
  return cp866::ToUtf8(text);
}

std::string Reason(int host_error) {
  return host_error == 0 ? std::string() : std::string(": ") + std::strerror(host_error);
}

}  // namespace

ScanStop NothingToRead(const ScanOptions& options, const std::string& why) {
  return ScanFailed(Utf8(kNothingToReadText) + " (" + options.source_path + ": " + why + ")");
}

ScanStop CannotOpenReport(const ScanOptions& options, const std::string& why) {
  return ScanFailed(Utf8(kCannotOpenReportText) + " (" + options.report_path + ": " + why + ")");
}

std::string NamesAnother(const DosNameChoice& choice) {
  return choice.reached_instead.empty() ? "not reachable from the emulated drives"
                                        : "its name in code page 866 names " +
                                              choice.reached_instead + " on the emulated drives";
}

ScanStop ExplainNotStarted(const platform::DosFileSystem& dos, const ScanOptions& options,
                           const std::string& failure) {
  const ScanSettings& settings = options.settings;
  if (failure == Utf8(kCannotOpenReportText)) {
    if (options.have_source && platform::SameDosFile(settings.ReportName, settings.SourceName))
      return BadScanOptions("the report " + options.report_path + " is the source file itself (" +
                            options.source_path + " by its DOS name)");
    if (dos.host_error() == EWOULDBLOCK)
      return BadScanOptions("the report " + options.report_path +
                            " is being written by another run (it is locked); it is left as it "
                            "was");
    return ScanFailed(failure + " (" + options.report_path + Reason(dos.host_error()) + ")");
  }
  if (options.have_source)
    return ScanFailed(failure + " (" + options.source_path + Reason(dos.host_error()) + ")");
  return ScanFailed(failure);
}

std::optional<ScanStop> ExplainRunEnd(const platform::DosFileSystem& dos,
                                      const ScanOptions& options, ExtractionResult result,
                                      const std::string& failure) {
  const int stdout_error = StandardOutputError();
  if (result == ExtractionResult::kCompleted && stdout_error != 0)
    result = ExtractionResult::kReportWriteFailed;
  const std::string message = Utf8(ExtractionResultMessage(result));
  switch (result) {
    case ExtractionResult::kCompleted:
      return std::nullopt;
    case ExtractionResult::kNotStarted:
      return ExplainNotStarted(dos, options, failure);
    case ExtractionResult::kReportWriteFailed: {
      const std::string where = options.to_stdout ? "standard output" + Reason(stdout_error)
                                                  : options.report_path + Reason(dos.host_error());
      return ScanFailed(message + " (" + where + ")");
    }
    case ExtractionResult::kSourceReadFailed:
      return ScanFailed(message + " (" + options.source_path + Reason(dos.host_read_error()) + ")");
  }
  return ScanFailed(message);
}

}  // namespace launcher
