// The report's header block: "Поиск по файлу NAME" (control characters shown as '?') or
// "Поиск по сегментам FIRST - LAST", and an empty line, each ending in CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scan_types.h"

namespace tolvern {

class ReportHeader {
 public:
  explicit ReportHeader(const ScanSettings& settings);

  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

}  // namespace tolvern
