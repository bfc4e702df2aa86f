// A run's scan of its source, after the header: the source read in chunks, each chunk decoded
// into characters for each encoding asked (engine/char_decoder.h) and its runs found by the
// scan kernel of the vector path in use (on worker threads when the plan asks for them and the
// source is a file with positions), their edge runs joined and the output written in source
// order by the calling thread, which alone calls the hooks.
#pragma once

#include <cstdint>
#include <span>

#include "engine/byte_source.h"
#include "engine/class_table.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/run_format.h"
#include "engine/scan_plan.h"
#include "platform/services.h"

namespace tolvern {

// One encoding a source is scanned in, and what its runs become.
struct ScanLane {
  Encoding encoding = Encoding::kCp866;
  const RunFormat* format = nullptr;
};

struct ScanOutcome {
  bool read_failed = false;     // the source failed to read before its end
  bool scratch_failed = false;  // runs waiting behind others' could not be put aside: lost
};

// Writes the runs of at least min_length (1 or more) characters that the plan's part holds, in
// each lane's encoding, calling OnProgress as bytes are taken and OnEnd after the last, before
// the run the source ends in is ended. With several lanes the runs of all go out in order of
// the offsets of their first bytes, a tie in the lanes' order; runs that wait behind a long one
// are held in a bounded memory and a scratch file beyond it.
ScanOutcome ScanLanes(ByteSource& source, platform::DosTextFile& report,
                      std::span<const ScanLane> lanes, const ClassTable& classes,
                      unsigned min_length, const ScanPlan& plan, const ExtractionHooks& hooks);

// The source in code page 866, as the program's report has it. True when the source failed to
// read before its end.
bool ScanSource(ByteSource& source, platform::DosTextFile& report, const RunFormat& format,
                const ClassTable& classes, unsigned min_length, const ScanPlan& plan,
                const ExtractionHooks& hooks);

}  // namespace tolvern
