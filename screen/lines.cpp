#include "screen/lines.h"

#include "base/cp866.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "support/strings.h"

using namespace base;

namespace vantrel {

LinesRecord Lines;

namespace {

constexpr Text kMsgDrawLine = "( вызов DrawLine )"_cp866;
constexpr Text kMsgVDrawLine = "( вызов VDrawLine )"_cp866;
constexpr Text kMsgEmptyDrawLine = "( пустая строка в DrawLine )"_cp866;
constexpr Text kMsgEmptyVDrawLine = "( пустая строка в VDrawLine )"_cp866;
constexpr Text kMsgRectangle = "( вызов Rectangle )"_cp866;
constexpr Text kMsgCenter = "( вызов Center )"_cp866;

constexpr std::size_t kLinePatternLength = 3;
constexpr std::size_t kFramePatternLength = 9;

Text Cut(const Text& s, std::size_t n) {
  Text t = s;
  t.Truncate(n);
  return t;
}

// The character drawn where `pattern_ch` goes over `screen_ch`: the junction of both sets of
// arms, or the pattern character when neither is box drawing.
std::uint8_t Joined(std::uint8_t pattern_ch, std::uint8_t screen_ch) {
  const std::uint8_t mask = ArmMask(pattern_ch) | ArmMask(screen_ch);
  return mask != 0 ? JunctionTable[mask] : pattern_ch;
}

// The line text from `first` to `last` along one axis; `screen_at(i)` reads the character now
// at position i. Positions are screen positions and have been checked.
template <typename ScreenAt>
Text JoinedLine(Text pattern, std::uint8_t first, std::uint8_t last, ScreenAt screen_at) {
  if (first != last && pattern.size() < kLinePatternLength) {
    const std::uint8_t p1 = pattern[0];
    pattern = Cut(pattern + p1 + p1, kLinePatternLength);
  }
  Text line;
  for (unsigned i = first; i <= last; ++i) {
    // With first == last only the start character is used; otherwise the pattern has three.
    const std::uint8_t ch = i == first ? pattern[0] : i == last ? pattern[2] : pattern[1];
    line.push_back(Joined(ch, screen_at(static_cast<std::uint8_t>(i))));
  }
  return line;
}

// The frame character at 1-based position `pos`. A pattern shorter than eight characters lends
// its missing corners from the top-left corner and its missing edges from the top edge, so a
// pattern of one character draws the whole frame with it.
std::uint8_t FrameChar(const Text& frame, std::size_t pos) {
  static constexpr std::size_t kPartner[8] = {0, 1, 1, 1, 2, 3, 2, 7};
  while (pos > frame.size()) pos = kPartner[pos - 1];
  return frame[pos - 1];
}

}  // namespace

void DrawLine(std::uint8_t x1, std::uint8_t x2, std::uint8_t y, ColorAttr attr,
              const Text& pattern) {
  const Text p = Cut(pattern, kLinePatternLength);
  std::uint8_t y2 = y;
  ToScreenCoords(x1, y);
  ToScreenCoords(x2, y2);
  if (!CheckArea(x1, y, x2, y2, kMsgDrawLine)) return;
  if (p.empty()) {
    RegisterError(kErrorBadParameter, kMsgEmptyDrawLine);
    return;
  }
  PushScreenState();
  SetAbsolute(true);
  const Text line = JoinedLine(p, x1, x2, [y](std::uint8_t x) { return GetChar(x, y); });
  Print(line, x1, y, attr);
  PopScreenState();
}

void VDrawLine(std::uint8_t x, std::uint8_t y1, std::uint8_t y2, ColorAttr attr,
               const Text& pattern) {
  const Text p = Cut(pattern, kLinePatternLength);
  std::uint8_t x2 = x;
  ToScreenCoords(x, y1);
  ToScreenCoords(x2, y2);
  if (!CheckArea(x, y1, x2, y2, kMsgVDrawLine)) return;
  if (p.empty()) {
    RegisterError(kErrorBadParameter, kMsgEmptyVDrawLine);
    return;
  }
  PushScreenState();
  SetAbsolute(true);
  const Text line = JoinedLine(p, y1, y2, [x](std::uint8_t y) { return GetChar(x, y); });
  VPrint(line, x, y1, attr);
  PopScreenState();
}

void Rectangle(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, ColorAttr attr,
               const Text& frame) {
  const Text f = Cut(frame, kFramePatternLength);
  Lines.RectangleFailed = false;
  if (f.empty()) return;
  ToScreenCoords(x1, y1);
  ToScreenCoords(x2, y2);

  const bool widened = f.size() == kFramePatternLength && LoCaseChar(f[8]) == 'd';
  if (widened) {
    --x1;
    ++x2;
  }
  const auto before = [](std::uint8_t v) { return static_cast<std::uint8_t>(v - 1); };
  const auto after = [](std::uint8_t v) { return static_cast<std::uint8_t>(v + 1); };
  if (!CheckArea(before(x1), before(y1), after(x2), after(y2), kMsgRectangle)) {
    Lines.RectangleFailed = true;
    return;
  }

  PushScreenState();
  SetAbsolute(true);
  ScreenApi.RowDelay = 0;

  const std::uint8_t n = static_cast<std::uint8_t>(x2 - x1 + 1);
  const std::uint8_t h = static_cast<std::uint8_t>(y2 - y1 + 1);
  const auto c = [&f](std::size_t pos) { return FrameChar(f, pos); };
  Print(RepeatChar(n, c(2)), x1, before(y1), attr);
  Print(RepeatChar(n, c(5)), x1, after(y2), attr);
  VPrint(Text{} + c(1) + RepeatChar(h, c(7)) + c(4), before(x1), before(y1), attr);
  VPrint(Text{} + c(3) + RepeatChar(h, c(8)) + c(6), after(x2), before(y1), attr);
  if (widened) {
    VPrint(RepeatChar(h, c(7)), x1, y1, attr);
    VPrint(RepeatChar(h, c(8)), x2, y1, attr);
    if (f[8] == 'D') {
      PutChar(c(1), x1, before(y1), attr);
      PutChar(c(3), x2, before(y1), attr);
      PutChar(c(4), x1, after(y2), attr);
      PutChar(c(6), x2, after(y2), attr);
    }
  }
  PopScreenState();
}

void FramedBox(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, ColorAttr attr,
               const Text& frame, std::uint8_t fill_char) {
  const Text f = Cut(frame, kFramePatternLength);
  PushScreenState();
  SetAbsolute(true);
  Rectangle(x1, y1, x2, y2, attr, f);
  if (!Lines.RectangleFailed) FillArea(x1, y1, x2, y2, fill_char, attr);
  PopScreenState();
  if (!Lines.RectangleFailed) SetActiveArea(x1, y1, x2, y2);
}

void Center(const Text& s, std::uint8_t y, ColorAttr attr, std::uint8_t mode) {
  const std::uint8_t width = GetAbsolute() ? GetMaxCols() : AreaWidth();
  if (s.size() > width) {
    RegisterError(kErrorTextTooLong, kMsgCenter);
    return;
  }
  if (mode == 1) {
    Print(StrJustify(s, kJustifyCenter, width, ' '), 1, y, attr);
  } else {
    Print(s, static_cast<std::uint8_t>((width - s.size()) / 2 + 1), y, attr);
  }
}

void ResetLines() {
  Lines = {};
}

}  // namespace vantrel
