// strings' -U: bytes read as strings -e S reads them, with UTF-8 sequences as characters of
// their own. A lead byte C0-DF, E0-EF or F0-FF followed by the 1, 2 or 3 continuation bytes
// (80-BF) it calls for is one character, whatever its value (overlong forms, surrogates and
// values past U+10FFFF pass); a lead without them, or a continuation byte on its own, is none.
// A sequence counts once toward the minimum and shows as the mode says. The scan is one
// thread's, in order: what a string is depends on the string before it (strings writes the
// offset of one that follows a string cut by a broken sequence 2^32 too high), so the jobs of
// the plan change nothing, and its part is read from a little before its start.
#pragma once

#include <cstdint>

#include "engine/byte_source.h"
#include "engine/chunk_scan.h"
#include "engine/class_table.h"
#include "engine/run_format.h"
#include "engine/run_output.h"
#include "engine/scan_plan.h"
#include "engine/scan_types.h"

namespace tolvern {

enum class Utf8Display : std::uint8_t {
  kBytes,      // -U default: no sequences at all (the encodings' own scan)
  kInvalid,    // a sequence is no character: the search goes on behind it
  kLocale,     // a sequence shows as its lead byte alone, as strings 2.40 writes it
  kEscape,     // \uXXXX (strings' own reading of four-byte sequences: not the code point)
  kHex,        // <0xXXXX...>, its bytes
  kHighlight,  // the escape, in red on white when `colours`
};

struct Utf8Strings {
  Utf8Display display = Utf8Display::kEscape;
  bool colours = false;  // kHighlight's colours (standard output is a terminal)
  ClassTable classes;    // the single-byte characters (ASCII)
  unsigned min_length = 4;
};

// Writes the strings of the plan's part of `source`, in `format`, to `output`, with the hooks
// of the other scans.
ChunkScanResult ScanUtf8Strings(ByteSource& source, RunOutput& output, const RunFormat& format,
                                const Utf8Strings& strings, const ScanPlan& plan,
                                const ExtractionHooks& hooks);

}  // namespace tolvern
