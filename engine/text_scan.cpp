#include "engine/text_scan.h"

#include <algorithm>
#include <memory>

#include "engine/class_table.h"
#include "engine/json_format.h"
#include "engine/report_format.h"
#include "engine/report_header.h"
#include "engine/source_scan.h"

namespace tolvern {

namespace {

// Closes the source on every way out of a scan, the program's end from a hook included.
class SourceCloser {
 public:
  explicit SourceCloser(ByteSource& source) : source_(source) {}
  ~SourceCloser() { source_.Close(); }
  SourceCloser(const SourceCloser&) = delete;
  SourceCloser& operator=(const SourceCloser&) = delete;

 private:
  ByteSource& source_;
};

}  // namespace

TextScanResult ScanText(const TextScan& scan, ByteSource& source, platform::DosTextFile& output,
                        const ExtractionHooks& hooks) {
  const SourceCloser closer(source);
  if (!source.IsOpen()) {
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kNothingToReadText);
    return {ExtractionResult::kNotStarted, false};
  }
  const unsigned min_length = std::max<unsigned>(scan.settings.MinLength, 1);
  std::vector<Encoding> encodings = scan.encodings;
  if (encodings.empty()) encodings.push_back(Encoding::kCp866);

  // Each encoding's format: JSON names the encoding in every object.
  const ReportFormat report;
  // Offsets in memory are linear addresses.
  const std::uint64_t origin =
      scan.settings.SourceName.empty()
          ? static_cast<std::uint64_t>(std::max(scan.settings.FirstSegment, 0)) * 16
          : 0;
  const LinesFormat lines(scan.lines, scan.name, min_length, origin);
  std::vector<std::unique_ptr<JsonFormat>> json;
  std::vector<ScanLane> lanes;
  for (const Encoding e : encodings) {
    const RunFormat* format = &report;
    if (scan.format == ScanFormat::kLines) format = &lines;
    if (scan.format == ScanFormat::kJson) {
      json.push_back(std::make_unique<JsonFormat>(scan.name, e, min_length, origin));
      format = json.back().get();
    }
    lanes.push_back({e, format});
  }

  if (hooks.OnBegin) hooks.OnBegin(hooks.context);
  const ScanPlan& plan = scan.plan;
  if (scan.format == ScanFormat::kReport && plan.BeginsSource())
    WriteReportHeader(output, scan.settings);
  const ScanOutcome outcome = ScanLanes(
      source, output, lanes, BuildClassTable(scan.settings.ClassFlags), min_length, plan, hooks);
  return {outcome.read_failed ? ExtractionResult::kSourceReadFailed : ExtractionResult::kCompleted,
          outcome.scratch_failed};
}

TextScanResult ScanOpenSource(const TextScan& scan, platform::DosTextFile& output,
                              const ExtractionHooks& hooks) {
  return ScanText(scan, SharedSource(), output, hooks);
}

}  // namespace tolvern
