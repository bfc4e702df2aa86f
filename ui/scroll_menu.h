// The scroll menu: one entry picked from a list that may be longer than its window; the
// entries' texts come from a function, so the list is never stored.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/text.h"
#include "screen/screen_api.h"
#include "screen/windows.h"

namespace vantrel {

inline constexpr std::uint8_t kScrollListKind = 4;

using ScrollItemText = base::Text (*)(std::int16_t n);

struct ScrollList {
  Window Win;  // Kind 4
  std::int16_t Top = 0;
  std::int16_t Current = 0;  // from 1; 0 after Esc
  std::int16_t ItemCount = 0;
  ColorAttr SelectedColor = 0;
  ColorAttr NormalColor = 0;
  std::uint8_t LeftMargin = 0;  // column 1 carries the left scroll marks
  std::uint8_t RightMargin = 0;
  std::uint8_t UpMarkLeft = 0;
  std::uint8_t UpMarkRight = 0;
  std::uint8_t DownMarkLeft = 0;
  std::uint8_t DownMarkRight = 0;
  ScrollItemText GetItem = nullptr;
};
static_assert(std::is_standard_layout_v<ScrollList>);

inline ScrollList& ScrollListOf(Window& w) {
  return *reinterpret_cast<ScrollList*>(&w);
}

// Our own constructor: InitWindow on the window part, Kind 4, and sound defaults (see the
// definition) for everything else.
void InitScrollList(ScrollList& l);

// Current when the list closes, 0 after Esc (and, without meaning, on the refused paths).
std::int16_t ScrollMenu(ScrollList& l);

}  // namespace vantrel
