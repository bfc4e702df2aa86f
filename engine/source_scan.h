// A run's scan of its source, after the header: the source read in chunks, each chunk's runs
// found by the scan kernel of the vector path in use (on worker threads when the plan asks for
// them and the source is a file with positions), their edge runs joined and the report
// written in source order by the calling thread, which alone calls the hooks.
#pragma once

#include <cstdint>

#include "engine/byte_source.h"
#include "engine/class_table.h"
#include "engine/engine.h"
#include "engine/run_format.h"
#include "engine/scan_plan.h"
#include "platform/services.h"

// Writes the runs of at least min_length (1 or more) bytes that the plan's part holds, calling
// OnProgress as bytes are taken and OnEnd after the last, before the run the source ends in is
// ended. True when the source failed to read before its end.
bool ScanSource(ByteSource& source, platform::DosTextFile& report, const RunFormat& format,
                const ClassTable& classes, unsigned min_length, const ScanPlan& plan,
                const ExtractionHooks& hooks);
