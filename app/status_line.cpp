#include "app/status_line.h"

#include "app/application.h"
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
constexpr ColorAttr kStatusColor = 112;  // black on light grey
constexpr std::size_t kMaxStatusText = 78;

}  // namespace

void RedrawStatusLine() {
  const ScanSettings& settings = App.Settings;
  PushScreenState();
  SetAbsolute(true);
  Center(Text{}, kStatusRow, kStatusColor, 1);
  if (!settings.SourceName.empty()) {
    Text line = "Файл: "_cp866 + settings.SourceName;
    line.Truncate(kMaxStatusText);
    Print(line, kStatusColumn, kStatusRow, kStatusColor);
  }
  if (settings.FirstSegment + settings.LastSegment > 0) {
    Print("Сегменты "_cp866 + HexText(settings.FirstSegment) + " - "_cp866 +
              HexText(settings.LastSegment),
          kStatusColumn, kStatusRow, kStatusColor);
  }
  PopScreenState();
}

}  // namespace tolvern
