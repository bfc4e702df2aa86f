#include "screen/window_shadow.h"

#include "screen/screen_api.h"

using namespace base;

namespace vantrel {

namespace {

std::uint8_t At(int v) {
  return static_cast<std::uint8_t>(v);
}

}  // namespace

bool HasDoublingLetter(const Text& frame) {
  return frame.size() == kMaxFrameLength && (frame[8] == 'd' || frame[8] == 'D');
}

void DrawShadowPiece(std::uint8_t piece, const Window& w) {
  // fw: the frame's columns on a side plus one; fh: its rows plus one; sw: a side shadow's
  // columns. Positions wrap like every screen position; the screen API refuses what is off.
  const int fw = w.Frame.empty() ? 1 : HasDoublingLetter(w.Frame) ? 3 : 2;
  const int fh = w.Frame.empty() ? 1 : 2;
  const int sw = w.ShadowWidth;
  const int x1 = w.X1, y1 = w.Y1, x2 = w.X2, y2 = w.Y2;
  const int left = x1 - fw - sw + 1;
  const std::uint8_t ch = w.ShadowChar;
  const ColorAttr attr = w.ShadowAttr;
  const auto box = [ch, attr](int x, int y, int width, int height) {
    FillBox(At(x), At(y), At(width), At(height), ch, attr);
  };
  const auto row = [ch, attr](int from, int to, int y) {
    FillArea(At(from), At(y), At(to), At(y), ch, attr);
  };
  switch (piece) {
    case 0:  // top-left corner
      box(left, y1 - fh, fw + sw, 1);
      box(left, y1 - fh, sw, 2);
      break;
    case 1:  // left side
      box(left, y1, sw, y2 - y1 + 1);
      break;
    case 2:  // bottom-left corner
      box(left, y2 + fh, fw + sw, 1);
      box(left, y2 + fh - 1, sw, 2);
      break;
    case 3:  // bottom side
      if (x2 - x1 >= 2) row(x1 + sw - fw + 1, x2 + fw - sw - 1, y2 + fh);
      break;
    case 4:  // bottom-right corner
      box(x2 + fw, y2 + fh - 1, sw, 2);
      box(x2, y2 + fh, fw + sw, 1);
      break;
    case 5:  // right side
      box(x2 + fw, y1 - fh + 2, sw, y2 - y1 + 2 * fh - 3);
      break;
    case 6:  // top-right corner
      box(x2, y1 - fh, fw + sw, 1);
      box(x2 + fw, y1 - fh, sw, 2);
      break;
    case 7:  // top side
      if (x2 - x1 >= 1) row(x1 + sw - fw + 1, x2 + fw - sw - 1, y1 - fh);
      break;
    default:
      break;
  }
}

}  // namespace vantrel
