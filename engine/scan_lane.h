// What a scan of the source's chunks reads and writes: its lanes (one per encoding asked, each
// with the format its runs become) and the kernel, tables and run shape every chunk's scan
// shares, unchanged, on the calling thread and the workers alike.
#pragma once

#include <cstddef>
#include <span>

#include "engine/char_decoder.h"
#include "engine/class_table.h"
#include "engine/encoding.h"
#include "engine/run_format.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"

namespace tolvern {

// One encoding a source is scanned in, its classes as the kernels look them up, and what its
// runs become.
struct ScanLane {
  static constexpr std::size_t kOwnScan = ~std::size_t{0};

  Encoding encoding = Encoding::kCp866;
  const RunFormat* format = nullptr;
  const ScanTables* tables = nullptr;
  // Merged: an earlier lane whose chunks' scans are this one's too (the same bytes and classes,
  // and runs its format leaves as they are for the merge to write in each lane's own way).
  std::size_t same_as = kOwnScan;
  // The lane's classes when not its encoding's (EncodingClassTable): --encoding auto's byte
  // lane reads every byte that has some reading.
  const ClassTable* classes = nullptr;
  // UTF-16 kept apart from the byte lane's runs (SetUnitsApart): that lane's members.
  const ScanTables* apart_from = nullptr;
  // The byte lane with a minimum of 1: UTF-16 characters take their bytes first.
  const UnitsFirst* units_first = nullptr;
};

struct ScanContext {
  std::span<const ScanLane> lanes;  // each with the format its chunk output is written in
  const ScanKernel& kernel;
  const RunShape& shape;
  // How many bytes around a chunk it is read with, which decoding needs (0 to 3).
  unsigned context;
  // Whether the lanes' runs are merged (there are several): each chunk's scan indexes them.
  bool merged = false;
};

}  // namespace tolvern
