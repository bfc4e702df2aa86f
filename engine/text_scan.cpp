/*
 * Runs one scan of an open source: it settles the encodings and their formats, writes the report
 * header where one is due, then hands the source to one of three scans and copies that scan's
 * failure flags into the result. The display of UTF-8 sequences is decided first, then automatic
 * encoding, then the listed encodings.
 */
#include "engine/text_scan.h"

#include <algorithm>
#include <memory>

#include "engine/auto_scan.h"
#include "engine/chunk_scan.h"
#include "engine/class_table.h"
#include "engine/report_header.h"
#include "engine/scan_formats.h"

namespace tolvern {

namespace {

// Each encoding's format: JSON names the encoding in every object, and lines write strings'
// encodings' characters as they are read.
class LaneFormats {
 public:
  // Each lane points at a format that formats_ owns. Growing formats_ moves the owning pointers
  // and not the formats, so earlier lanes stay valid, but this object must outlive the scan that
  // uses them.
  LaneFormats(const TextScan& scan, const FormatChoice& choice, unsigned min_length) {
    std::vector<Encoding> encodings = scan.encodings;
    if (encodings.empty()) encodings.push_back(Encoding::kCp866);
    for (const Encoding e : encodings) {
      formats_.push_back(MakeRunFormat(choice, e, min_length));
      lanes_.push_back({e, formats_.back().get()});
    }
  }

  const std::vector<ScanLane>& lanes() const { return lanes_; }

 private:
  std::vector<std::unique_ptr<RunFormat>> formats_;
  std::vector<ScanLane> lanes_;
};

// Offsets in memory are linear addresses.
FormatChoice FormatChoiceOf(const TextScan& scan) {
  // A segment is 16 bytes, so with no source name and FirstSegment 64 the offsets start at 1024; a
  // negative segment counts as 0.
  const std::uint64_t origin =
      scan.settings.SourceName.empty()
          ? static_cast<std::uint64_t>(std::max(scan.settings.FirstSegment, 0)) * 16
          : 0;
  return {scan.format, scan.lines, scan.name, origin};
}

}  // namespace

TextScanResult WriteSourceRuns(const TextScan& scan, ByteSource& source, RunOutput& output,
                               const ExtractionHooks& hooks) {
  TextScanResult result;
  if (!source.IsOpen()) {
    if (hooks.OnFailure) hooks.OnFailure(hooks.context, kNothingToReadText);
    result.not_open = true;
    return result;
  }
  const unsigned min_length = std::max<std::uint32_t>(scan.min_length, 1);
  TextScan own = scan;
  // The UTF-8 scan takes a single format, so the listed encodings give way to one lane, whose
  // format is fetched with front() below.
  if (scan.unicode != Utf8Display::kBytes) own.encodings = {Encoding::kEightBit};
  const FormatChoice choice = FormatChoiceOf(scan);
  const LaneFormats formats(own, choice, min_length);

  if (hooks.OnBegin) hooks.OnBegin(hooks.context);
  // Only the part that begins the source writes the header, so that the outputs of consecutive
  // parts join into one report with a single header.
  if (scan.format == ScanFormat::kReport && scan.plan.BeginsSource()) {
    const ReportHeader header(scan.settings);
    if (!output.Write(header.data(), header.size())) {
      // OnBegin has already been called, so OnEnd is called on this early return too.
      if (hooks.OnEnd) hooks.OnEnd(hooks.context);
      result.write_failed = true;
      return result;
    }
  }
  ChunkScanResult chunks;
  if (scan.auto_encoding && scan.unicode == Utf8Display::kBytes) {
    const AutoLanes lanes(choice, scan.settings.ClassFlags, min_length);
    chunks = ScanChunks(source, output, lanes.lanes(), scan.settings.ClassFlags, min_length,
                        scan.plan, hooks);
  } else if (scan.unicode == Utf8Display::kBytes) {
    chunks = ScanChunks(source, output, formats.lanes(), scan.settings.ClassFlags, min_length,
                        scan.plan, hooks);
  } else {
    Utf8Strings strings;
    strings.display = scan.unicode;
    strings.colours = scan.colours;
    // Bytes below 80 hex are tested against this table; longer sequences are recognised by the
    // scanner itself, whatever ClassFlags says.
    strings.classes = EncodingClassTable(Encoding::kAscii, scan.settings.ClassFlags);
    strings.min_length = min_length;
    chunks =
        ScanUtf8Strings(source, output, *formats.lanes().front().format, strings, scan.plan, hooks);
  }
  result.read_failed = chunks.read_failed;
  result.write_failed = chunks.write_failed;
  result.scratch_failed = chunks.scratch_failed;
  result.no_memory = chunks.no_memory;
  return result;
}

}  // namespace tolvern
