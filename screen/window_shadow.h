// The eight pieces of a window's shadow, drawn on the ring around its frame.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"
#include "screen/windows.h"

namespace vantrel {

// Pieces by bit number of ShadowFlags, in the order DrawWindow draws them.
inline constexpr std::array<std::uint8_t, 8> kShadowDrawingOrder = {0, 1, 2, 6, 5, 4, 7, 3};

// True for a frame pattern whose ninth character doubles the side columns ("d" or "D").
bool HasDoublingLetter(const base::Text& frame);

// Fills shadow piece `piece` (a bit number of ShadowFlags) of w with ShadowChar in ShadowAttr,
// in the current coordinate mode (DrawWindow uses screen positions).
void DrawShadowPiece(std::uint8_t piece, const Window& w);

}  // namespace vantrel
