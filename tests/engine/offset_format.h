// A format for the engine's tests: each run as its offset, `after_offset`, its bytes (in the
// pieces they come in when a run crosses chunks) and `after_run`.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/run_format.h"
#include "engine/scan_kernel.h"
#include "engine/scan_plan.h"

class OffsetFormat final : public tolvern::RunFormat {
 public:
  OffsetFormat(std::string after_offset, std::string after_run)
      : after_offset_(std::move(after_offset)), after_run_(std::move(after_run)) {}

  std::size_t MaxOutput(std::size_t count) const override {
    return 24 * count + 64 + tolvern::kScanSlack;
  }
  std::uint8_t* Open(std::uint8_t* out, std::uint64_t offset) const override {
    return Put(out, std::to_string(offset) + after_offset_);
  }
  std::uint8_t* Piece(std::uint8_t* out, const std::uint8_t* bytes,
                      std::size_t count) const override {
    return Put(out, std::string(bytes, bytes + count));
  }
  std::uint8_t* Close(std::uint8_t* out) const override { return Put(out, after_run_); }

 private:
  static std::uint8_t* Put(std::uint8_t* out, const std::string& text) {
    for (const char c : text) *out++ = static_cast<std::uint8_t>(c);
    return out;
  }

  std::string after_offset_;
  std::string after_run_;
};

// A plan of `jobs` workers over chunks of `chunk` bytes, for the bytes [first, end).
inline tolvern::ScanPlan Plan(unsigned jobs, std::size_t chunk, std::uint64_t first = 0,
                              std::uint64_t end = tolvern::ScanPlan::kToTheEnd) {
  tolvern::ScanPlan plan;
  plan.jobs = jobs;
  plan.chunk_bytes = chunk;
  plan.first_byte = first;
  plan.end_byte = end;
  return plan;
}
