/*
 * Builds the stops a scan ends with when it cannot start or finish, as a message, the file
 * concerned and the host's reason in one line. The engine's DOS texts go through Glossed, and an
 * errno through Reason, while the first two functions take a reason already worded by the caller.
 * A locked report becomes a BadScanOptions; the other functions return ScanFailed.
 */
#include "launcher/scan_failures.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/cp866.h"
#include "platform/dos/file_system.h"
#include "platform/services.h"

using namespace base;
using namespace tolvern;

namespace launcher {

namespace {

// Zero means no host reason is known: the suffix is then empty, so the message ends without a
// dangling colon.
std::string Reason(int host_error) {
  return host_error == 0 ? std::string() : std::string(": ") + std::strerror(host_error);
}

struct Gloss {
  Text russian;
  const char* english;
};

// Keys come from the engine's own constants and function, because Glossed finds a row only by the
// equality of the whole text.
const Gloss kGlosses[] = {
    {kNothingToReadText, "no source to read"},
    {kCannotOpenReportText, "cannot open the report"},
    {ExtractionResultMessage(ExtractionResult::kReportWriteFailed), "cannot write the report"},
    {ExtractionResultMessage(ExtractionResult::kSourceReadFailed), "cannot read the source"},
};

}  // namespace

std::string Glossed(const Text& message) {
  for (const Gloss& gloss : kGlosses)
    if (gloss.russian == message)
      return std::string(gloss.english) + " (" + cp866::ToUtf8(message) + ")";
  return cp866::ToUtf8(message);
}

ScanStop NothingToRead(const std::string& source, const std::string& why) {
  return ScanFailed(Glossed(kNothingToReadText) + ": " + source + ": " + why);
}

ScanStop CannotOpenReport(const std::string& report, const std::string& why) {
  return ScanFailed(Glossed(kCannotOpenReportText) + ": " + report + ": " + why);
}

ScanStop SourceNotOpened(const platform::DosFileSystem& dos, const FoundSource& source) {
  int error = dos.host_error();
  // The DOS side found no file by the name (one gone since it was found): the host says why.
  struct stat st;
  // Read errno only after stat has failed. If stat succeeds, the error stays 0 and no reason is
  // added.
  if (error == 0 && !source.host.empty() && stat(source.host.c_str(), &st) != 0) error = errno;
  return ScanFailed(Glossed(kNothingToReadText) + ": " + source.given + Reason(error));
}

ScanStop ReportLocked(const ScanOptions& options) {
  // A bad option rather than a failed scan, since the help lists a locked report under exit status
  // 2.
  return BadScanOptions("the report " + options.report_path +
                        " is being written by another run (it is locked); it is left as it was");
}

ScanStop SourceReadFailed(const platform::DosFileSystem& dos, const FoundSource& source) {
  return ScanFailed(Glossed(ExtractionResultMessage(ExtractionResult::kSourceReadFailed)) + ": " +
                    source.given + Reason(dos.host_read_error()));
}

ScanStop ReportWriteFailed(const ScanOptions& options, int error) {
  // With to_stdout set, the path may be "-" or a default nobody asked for, so words stand in for
  // it.
  const std::string where = options.to_stdout ? "standard output" : options.report_path;
  return ScanFailed(Glossed(ExtractionResultMessage(ExtractionResult::kReportWriteFailed)) + ": " +
                    where + Reason(error));
}

ScanStop OutOfMemory(const std::string& source) {
  return ScanFailed(source.empty() ? "not enough memory to run"
                                   : "not enough memory to scan " + source);
}

ScanStop ScratchFailed(const FoundSource& source) {
  return ScanFailed(
      "cannot keep the runs waiting behind a long run of another encoding: the scratch file "
      "in $TMPDIR or /tmp could not be made or written" +
      Reason(platform::ScratchFileError()) + "; runs of " + source.given + " are missing");
}

}  // namespace launcher
