// The options of tolvern-scan that divide a run's work: --jobs and --range.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// The processors this process may run on (its affinity), at least 1.
unsigned AvailableProcessors();

// Threads a run may be given at most.
inline constexpr unsigned kMaxScanJobs = 1024;

// A byte offset: decimal digits, or 0x and hexadecimal digits; no more than 2^64 - 1.
bool ParseByteOffset(std::string_view text, std::uint64_t& value);

// START:END, START: or START (to the end); START not above END. `end` is UINT64_MAX for the
// end. Fails with the reason in `error`.
bool ParseByteRange(std::string_view text, std::uint64_t& start, std::uint64_t& end,
                    std::string& error);

}  // namespace launcher
