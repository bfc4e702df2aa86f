// The format each lane of a shell scan writes its runs in, as the scan asks: the report, lines
// or JSON, for the lane's encoding.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/encoding.h"
#include "engine/run_format.h"
#include "engine/text_scan.h"

namespace tolvern {

// What the offsets of a scan's runs are counted from: 0 for a file, the linear address of the
// range's first byte for memory.
std::uint64_t ScanOrigin(const TextScan& scan);

// `with_confidence`: JSON objects say "confidence" (--encoding auto's).
std::unique_ptr<RunFormat> MakeRunFormat(const TextScan& scan, Encoding encoding,
                                         unsigned min_length, bool with_confidence = false);

}  // namespace tolvern
