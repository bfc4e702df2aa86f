// The bottom row of the screen: which source the next run reads.
#pragma once

namespace tolvern {

// Repaints row 30 from the settings: "Файл: " and the file, "Сегменты " and the range, or
// blanks. Changes nothing but that row.
void RedrawStatusLine();

}  // namespace tolvern
