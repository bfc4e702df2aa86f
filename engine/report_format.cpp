#include "engine/report_format.h"

#include "engine/run_text.h"

namespace tolvern {

std::uint8_t* ReportFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                  std::size_t count) const {
  return PutBytes(out, bytes, count);
}

std::uint8_t* ReportFormat::Close(std::uint8_t* out) const {
  out[0] = 0x0D;
  out[1] = 0x0A;
  return out + 2;
}

}  // namespace tolvern
