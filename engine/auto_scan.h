// The lanes of an --encoding auto scan: the byte lane, whose runs AutoFormat answers (plain
// text, UTF-8 or a Cyrillic code page, engine/reading_chooser.h), and UTF-16 in both byte
// orders, kept apart from the byte lane's runs, so that no byte stands in two runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/auto_format.h"
#include "engine/auto_readings.h"
#include "engine/scan_formats.h"
#include "engine/scan_lane.h"

namespace tolvern {

class AutoLanes {
 public:
  // `class_flags`: the scan's classes (ScanSettings::ClassFlags).
  AutoLanes(const FormatChoice& choice, std::int32_t class_flags, unsigned min_length);

  const std::vector<ScanLane>& lanes() const { return lanes_; }

 private:
  AutoReadings readings_;
  ScanTables members_;
  UnitsFirst units_first_;
  std::vector<std::unique_ptr<RunFormat>> formats_;
  std::unique_ptr<AutoFormat> answers_;
  std::vector<ScanLane> lanes_;
};

}  // namespace tolvern
