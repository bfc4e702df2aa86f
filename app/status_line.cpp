/*
 * Repaints the bottom screen row from App.Settings, showing either the source file or the memory
 * range.
 */
#include "app/status_line.h"

#include "app/application.h"
#include "app/house_colors.h"
#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"

using namespace base;

namespace tolvern {

using namespace vantrel;

namespace {

constexpr std::uint8_t kStatusRow = 30;
constexpr std::uint8_t kStatusColumn = 2;
constexpr std::size_t kMaxStatusText = 78;

}  // namespace

void RedrawStatusLine() {
  const ScanSettings& settings = App.Settings;
  PushScreenState();
  // Row 30 is meant on the whole screen, not in the active window; PopScreenState brings the
  // caller's state back.
  SetAbsolute(true);
  Center(Text{}, kStatusRow, kWindowColor, 1);
  if (!settings.SourceName.empty()) {
    Text line = "Файл: "_cp866 + settings.SourceName;
    line.Truncate(kMaxStatusText);
    Print(line, kStatusColumn, kStatusRow, kWindowColor);
  }
  // Both texts start at the same column, which works because choosing one source clears the other;
  // a 0 to 0 range prints nothing.
  if (settings.FirstSegment + settings.LastSegment > 0) {
    Print("Сегменты "_cp866 + HexText(settings.FirstSegment) + " - "_cp866 +
              HexText(settings.LastSegment),
          kStatusColumn, kStatusRow, kWindowColor);
  }
  PopScreenState();
}

}  // namespace tolvern
