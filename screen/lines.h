// Lines, frames and centred text. Lines join the box-drawing characters already on the screen;
// frames are drawn from patterns of up to nine characters.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "base/text.h"
#include "screen/junctions.h"
#include "screen/screen_api.h"

namespace vantrel {

namespace lines_detail {
constexpr base::Text Chars(std::initializer_list<std::uint8_t> bytes) {
  return base::Text(bytes.begin(), bytes.size());
}
}  // namespace lines_detail

// Frame patterns: top-left, top, top-right, bottom-left, bottom, bottom-right, left, right, and
// an optional style letter ("d": doubled side columns, "D": doubled corners as well).
inline constexpr base::Text FrameSingle =
    lines_detail::Chars({0xDA, 0xC4, 0xBF, 0xC0, 0xC4, 0xD9, 0xB3, 0xB3});
inline constexpr base::Text FrameDouble =
    lines_detail::Chars({0xC9, 0xCD, 0xBB, 0xC8, 0xCD, 0xBC, 0xBA, 0xBA});
inline constexpr base::Text FrameMixed =
    lines_detail::Chars({0xDA, 0xC4, 0xB7, 0xD4, 0xCD, 0xBC, 0xB3, 0xBA});
inline constexpr base::Text FrameSolid =
    lines_detail::Chars({0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 'D'});
inline constexpr base::Text FrameBlock =
    lines_detail::Chars({0xDB, 0xDF, 0xDB, 0xDB, 0xDC, 0xDB, 0xDB, 0xDB});
inline constexpr base::Text FrameDark =
    lines_detail::Chars({0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 'D'});
inline constexpr base::Text FrameMedium =
    lines_detail::Chars({0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 'D'});
inline constexpr base::Text FrameLight =
    lines_detail::Chars({0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 'D'});

// Line patterns: start, middle, end.
inline constexpr base::Text HSingleInDouble = lines_detail::Chars({0xC7, 0xC4, 0xB6});
inline constexpr base::Text VSingleInDouble = lines_detail::Chars({0xD1, 0xB3, 0xCF});
inline constexpr base::Text HSingleInSingle = lines_detail::Chars({0xC3, 0xC4, 0xB4});
inline constexpr base::Text VSingleInSingle = lines_detail::Chars({0xC2, 0xB3, 0xC1});
inline constexpr base::Text HDoubleInSingle = lines_detail::Chars({0xC6, 0xCD, 0xB5});
inline constexpr base::Text VDoubleInSingle = lines_detail::Chars({0xD2, 0xBA, 0xD0});
inline constexpr base::Text HDoubleInDouble = lines_detail::Chars({0xCC, 0xCD, 0xB9});
inline constexpr base::Text VDoubleInDouble = lines_detail::Chars({0xCB, 0xBA, 0xCA});

struct LinesRecord {
  // Set by every Rectangle: true when the frame did not fit and nothing was drawn.
  bool RectangleFailed = false;
};
extern LinesRecord Lines;
// The record back to its start values.
void ResetLines();

// A horizontal line from (x1, y) to (x2, y), joined with the box characters beneath it.
void DrawLine(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, ColorAttr attr,
              const base::Text& pattern);
// A vertical line from (x, y1) to (x, y2), joined likewise.
void VDrawLine(std::uint8_t x, std::uint8_t y1, std::uint8_t y2, ColorAttr attr,
               const base::Text& pattern);
// A frame on the cells around the interior (x1, y1)-(x2, y2).
void Rectangle(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, ColorAttr attr,
               const base::Text& frame);
// A frame around the interior (screen positions), the interior filled (fill_char 0 recolours
// only) and made the active area.
void FramedBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, ColorAttr attr,
               const base::Text& frame, std::uint8_t fill_char);
// S centred on row y of the active area (of the screen in absolute mode); mode 1 also blanks
// the rest of the row in attr.
void Center(const base::Text& s, std::uint8_t y, ColorAttr attr, std::uint8_t mode);

}  // namespace vantrel
