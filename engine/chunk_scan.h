// A scan of the source's chunks after the header: the source read in chunks, each chunk decoded
// into characters for each lane's encoding (engine/char_decoder.h) and its runs found by the
// scan kernel of the vector path in use (on worker threads when the plan asks for them and the
// source is a file with positions), their edge runs joined and the output written in source
// order by the calling thread, which alone calls the hooks.
#pragma once

#include <span>

#include "engine/byte_source.h"
#include "engine/run_output.h"
#include "engine/scan_lane.h"
#include "engine/scan_plan.h"
#include "engine/scan_types.h"

namespace tolvern {

struct ChunkScanResult {
  bool read_failed = false;     // the source failed to read before its end
  bool write_failed = false;    // the output refused a write: the scan ended there
  bool scratch_failed = false;  // runs waiting behind others' could not be put aside: lost
  bool no_memory = false;       // the scan's buffers could not be had: it ended there
};

// Writes the runs of at least min_length (1 or more) characters of the classes of
// `class_flags` that the plan's part holds, in each lane's encoding (the lanes' tables are
// made here: EncodingClassTable), to `output`, calling OnProgress as bytes are taken and OnEnd
// after the last, before the run the source ends in is ended. With several lanes the runs of all go
// out in order of the offsets of their first bytes, a tie in the lanes' order; runs that wait
// behind a long one are held in a bounded memory and a scratch file beyond it.
ChunkScanResult ScanChunks(ByteSource& source, RunOutput& output, std::span<const ScanLane> lanes,
                           std::int32_t class_flags, unsigned min_length, const ScanPlan& plan,
                           const ExtractionHooks& hooks);

}  // namespace tolvern
