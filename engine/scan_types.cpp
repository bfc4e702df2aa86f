#include "engine/scan_types.h"

using namespace base;

namespace tolvern {

int ProgressCells(std::uint64_t count, std::uint64_t total) {
  if (count >= total) return 50;
  // count < total here, so the quotient is below 50; the product is formed in 128 bits.
  __extension__ using Wide = unsigned __int128;
  return static_cast<int>(Wide{count} * 50 / total);
}

Text ExtractionResultMessage(ExtractionResult result) {
  switch (result) {
    case ExtractionResult::kReportWriteFailed:
      return "Ошибка записи в выходной файл"_cp866;
    case ExtractionResult::kSourceReadFailed:
      return "Ошибка чтения входного файла"_cp866;
    case ExtractionResult::kCompleted:
    case ExtractionResult::kNotStarted:
      break;
  }
  return Text();
}

}  // namespace tolvern
