/*
 * Checks the bytes that draw a frame of coloured text cells on a terminal, and the choice of
 * colours for it. Most screen tests render a frame to a string, feed that to a virtual terminal
 * and compare its cells with the frame; others look at the string itself, for its size, its exact
 * colour sequences or stray control codes. A null previous frame asks for a full repaint, while a
 * given one yields a diff that is right only if the terminal already shows that frame. The last
 * tests cover the terminal's colour mode and the mapping of VGA colours.
 */
#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <random>
#include <string>

#include "base/cp866.h"
#include "platform/terminal/color_mode.h"
#include "platform/video/screen_charset.h"
#include "tests/common/virtual_terminal.h"

using namespace base;

namespace {

using platform::ColorMode;
using platform::TerminalCell;
using platform::TerminalFrame;
using platform::TerminalSize;
using test_support::VgaColorOf;
using test_support::VirtualTerminal;

constexpr ColorMode kModes[] = {ColorMode::kAnsi16, ColorMode::kPalette256, ColorMode::kTrueColor};

// Every code, colour pair and line flag somewhere on an 80x30 screen.
TerminalFrame BusyFrame() {
  TerminalFrame frame;
  frame.Resize(80, 30);
  for (int i = 0; i < 80 * 30; ++i) {
    // The foreground repeats every 7 * 16 = 112 cells and a background lasts 113, so each
    // background meets all 16 foregrounds; the 16 backgrounds are through after 1808 of the 2400
    // cells.
    frame.cells[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 7 % 16),
                      static_cast<std::uint8_t>(i / 113 % 16),
                      static_cast<std::uint8_t>(i / 5 % 4)};
  }
  return frame;
}

// The character a cell must show: the screen's table, or '?' for a control code.
char32_t Expected(std::uint8_t code) {
  const char32_t cp = platform::ScreenCharToUnicode(code);
  // DEL and the C1 range 0x7F to 0x9F count as control codes too, since a terminal may act on them
  // instead of drawing them.
  return (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) ? U'?' : cp;
}

// Compares the virtual terminal with the frame placed at (left, top).
void ExpectShows(const VirtualTerminal& vt, const TerminalFrame& frame, int left, int top) {
  int mismatches = 0;
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < frame.columns; ++column) {
      const TerminalCell& want = frame.At(column, row);
      const test_support::VtCell& got = vt.At(left + column, top + row);
      // Colours are turned back into VGA numbers before comparing, so one check serves all three
      // colour modes. In lines, bit 0 is the underline and bit 1 the overline.
      const bool same = got.ch == Expected(want.code) && VgaColorOf(got.fg) == want.foreground &&
                        VgaColorOf(got.bg) == want.background &&
                        got.underline == ((want.lines & 1) != 0) &&
                        got.overline == ((want.lines & 2) != 0);
      // Only the first five wrong cells are reported one by one, so a shifted frame does not flood
      // the log with 2400 failures; the total still fails the test below.
      if (!same && ++mismatches <= 5)
        ADD_FAILURE() << "cell " << column << "," << row << " code " << int(want.code);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ScreenWriter, AFullRepaintShowsEveryCellInEveryColourMode) {
  const TerminalFrame frame = BusyFrame();
  for (const ColorMode mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    VirtualTerminal vt(80, 30);
    vt.Feed(platform::RenderFrameUpdate(nullptr, frame, {80, 30}, mode));
    EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
    ExpectShows(vt, frame, 0, 0);
  }
}

TEST(ScreenWriter, ALargerTerminalShowsTheFrameCentredOnABlankScreen) {
  const TerminalFrame frame = BusyFrame();
  VirtualTerminal vt(101, 43);
  // 500 characters fill nearly five rows of 101, all above the frame's top row, so they would stay
  // visible if the repaint did not clear the margins.
  vt.Feed(std::string(500, 'x'));  // whatever was there before
  vt.Feed(platform::RenderFrameUpdate(nullptr, frame, {101, 43}, ColorMode::kTrueColor));
  // The odd column and row go to the right and the bottom: (101 - 80) / 2 = 10 and (43 - 30) / 2 =
  // 6.
  ExpectShows(vt, frame, 10, 6);
  for (int row = 0; row < 43; ++row) {
    for (int column = 0; column < 101; ++column) {
      if (column >= 10 && column < 90 && row >= 6 && row < 36) continue;
      ASSERT_EQ(vt.At(column, row).ch, U' ') << column << "," << row;
      // The margin has the terminal's own default background, not VGA black.
      ASSERT_EQ(vt.At(column, row).bg.kind, test_support::VtColor::kDefault);
    }
  }
}

// Random changes, a few cells or whole areas at a time, each frame sent as a diff: the
// terminal must end up showing the last frame, whatever the cursor and SGR bookkeeping did.
TEST(ScreenWriter, DiffsAppliedOneAfterAnotherShowTheLastFrame) {
  for (const TerminalSize size : {TerminalSize{80, 30}, TerminalSize{83, 31}}) {
    for (const ColorMode mode : kModes) {
      // Seeded afresh with a fixed value for each size and mode, so a failure can be repeated and
      // every combination gets the same changes.
      std::mt19937 random(7);
      TerminalFrame shown = BusyFrame();
      VirtualTerminal vt(size.columns, size.rows);
      vt.Feed(platform::RenderFrameUpdate(nullptr, shown, size, mode));
      for (int step = 0; step < 200; ++step) {
        TerminalFrame next = shown;
        // Every third step changes a single cell, the others 0 to 39. A cell may be drawn twice or
        // get its old contents again, so empty and partly redundant diffs come up as well.
        const int changes = step % 3 == 0 ? 1 : static_cast<int>(random() % 40);
        for (int k = 0; k < changes; ++k) {
          TerminalCell& cell = next.cells[random() % next.cells.size()];
          cell = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() % 16),
                  static_cast<std::uint8_t>(random() % 16),
                  static_cast<std::uint8_t>(random() % 4)};
        }
        vt.Feed(platform::RenderFrameUpdate(&shown, next, size, mode));
        // Must follow each diff: the next one is computed against what the terminal now shows.
        shown = next;
      }
      EXPECT_TRUE(vt.unknown().empty());
      // For 83x31 the frame starts at column 1, row 0.
      ExpectShows(vt, shown, (size.columns - 80) / 2, (size.rows - 30) / 2);
    }
  }
}

TEST(ScreenWriter, NoChangeSendsNothingAndOneCellAFewBytes) {
  const TerminalFrame frame = BusyFrame();
  EXPECT_EQ(platform::RenderFrameUpdate(&frame, frame, {80, 30}, ColorMode::kTrueColor), "");
  TerminalFrame next = frame;
  next.At(40, 12).code = 'Z';  // same attributes as before
  const std::string update =
      platform::RenderFrameUpdate(&frame, next, {80, 30}, ColorMode::kTrueColor);
  // The limit leaves room for a cursor move and one colour selection, but not for repainting even
  // one row of 80 characters.
  EXPECT_LE(update.size(), 50u) << update;
  EXPECT_NE(update.find('Z'), std::string::npos);
}

// The menu case: a highlight bar of 20 cells moves down one row in a pull-down.
TEST(ScreenWriter, MovingAHighlightBarCostsAFractionOfARepaint) {
  TerminalFrame before;
  before.Resize(80, 30);
  for (TerminalCell& cell : before.cells) cell = {0xB0, 1, 7, 0};
  for (int row = 2; row < 12; ++row)
    for (int column = 10; column < 30; ++column)
      before.At(column, row) = {static_cast<std::uint8_t>('a' + row), 0, 7, 0};
  // Copied before the bar is drawn, so that each frame holds just one bar: row 4 in before, row 5
  // in after.
  TerminalFrame after = before;
  for (int column = 10; column < 30; ++column) {
    before.At(column, 4).foreground = 15;
    before.At(column, 4).background = 1;
    after.At(column, 5).foreground = 15;
    after.At(column, 5).background = 1;
  }
  for (const ColorMode mode : kModes) {
    const std::size_t full = platform::RenderFrameUpdate(nullptr, after, {80, 30}, mode).size();
    const std::size_t step = platform::RenderFrameUpdate(&before, after, {80, 30}, mode).size();
    // 40 of the 2400 cells differ, 20 losing the bar and 20 gaining it. That is a sixtieth of the
    // screen, and the diff may take up to a twentieth of the bytes.
    EXPECT_LE(step * 20, full) << step << " of " << full;
  }
}

TEST(ScreenWriter, SelectsColoursAndLinesAsTheTerminalNamesThem) {
  struct Case {
    ColorMode mode;
    TerminalCell cell;
    const char* sgr;
  };
  // VGA and ANSI number colours differently: VGA blue 1 is ANSI 4, hence 34 as foreground, and VGA
  // red 4 is ANSI 1, hence 41 as background. Bright colours count from 90 and 100, so VGA 9 gives
  // 94. The line flags add 4 for underline and 53 for overline.
  const Case cases[] = {
      {ColorMode::kAnsi16, {'x', 1, 4, 0}, "\x1b[0;34;41m"},    // blue on red
      {ColorMode::kAnsi16, {'x', 6, 3, 0}, "\x1b[0;33;46m"},    // brown on cyan
      {ColorMode::kAnsi16, {'x', 9, 12, 0}, "\x1b[0;94;101m"},  // the bright halves
      {ColorMode::kAnsi16, {'x', 14, 8, 3}, "\x1b[0;93;100;4;53m"},
      {ColorMode::kPalette256, {'x', 1, 7, 1}, "\x1b[0;38;5;19;48;5;248;4m"},
      {ColorMode::kPalette256, {'x', 6, 8, 0}, "\x1b[0;38;5;130;48;5;240m"},
      {ColorMode::kTrueColor, {'x', 6, 15, 2}, "\x1b[0;38;2;170;85;0;48;2;255;255;255;53m"},
  };
  for (const Case& c : cases) {
    TerminalFrame frame;
    frame.Resize(1, 1);
    frame.cells[0] = c.cell;
    const std::string out = platform::RenderFrameUpdate(nullptr, frame, {1, 1}, c.mode);
    // The glyph must follow the sequence directly, with nothing in between that could alter the
    // attributes.
    EXPECT_NE(out.find(std::string(c.sgr) + "x"), std::string::npos) << out;
  }
}

TEST(ScreenWriter, ChangesOnlyTheAttributesThatChange) {
  TerminalFrame frame;
  frame.Resize(4, 1);
  frame.cells = {{'a', 7, 1, 0}, {'b', 7, 1, 1}, {'c', 7, 1, 3}, {'d', 2, 1, 0}};
  const std::string out = platform::RenderFrameUpdate(nullptr, frame, {4, 1}, ColorMode::kAnsi16);
  // From c to d the foreground becomes 32, and 24 and 55 switch both lines off; the background
  // stays 1, so no 44 is sent again.
  EXPECT_NE(out.find("a\x1b[4mb\x1b[53mc\x1b[32;24;55md"), std::string::npos) << out;
}

TEST(ScreenWriter, SendsNoControlCodeWhateverTheCellsHold) {
  for (const ColorMode mode : kModes) {
    const std::string out = platform::RenderFrameUpdate(nullptr, BusyFrame(), {80, 30}, mode);
    // Only CSI sequences of the writer's own (cursor moves, erase, SGR) and UTF-8 text.
    std::size_t i = 0;
    while (i < out.size()) {
      const auto byte = static_cast<std::uint8_t>(out[i]);
      if (byte == 0x1B) {
        ASSERT_EQ(out[i + 1], '[');
        i += 2;
        while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';')) ++i;
        // A sequence cut off at the end of the output fails here, before its final byte is read.
        ASSERT_LT(i, out.size());
        ASSERT_NE(std::string("HCJm").find(out[i]), std::string::npos) << out[i];
        ++i;
        continue;
      }
      // Decoding moves i past the character, which is what carries the loop forward over text.
      const char32_t cp = cp866::DecodeUtf8(out, i);
      ASSERT_FALSE(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xFFFD)
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
}

TEST(ScreenWriter, EveryGlyphIsOneColumnWide) {
  // wcwidth goes by the LC_CTYPE locale and would not know the box-drawing characters in the plain
  // "C" one.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
  for (int code = 0; code < 256; ++code) {
    std::string glyph;
    platform::AppendCellGlyph(glyph, static_cast<std::uint8_t>(code));
    std::size_t i = 0;
    const char32_t cp = cp866::DecodeUtf8(glyph, i);
    // The glyph must be a single code point, as a second one would escape the width check. A glyph
    // not one column wide would shift the cells after it.
    EXPECT_EQ(i, glyph.size());
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp)), 1) << "code " << code;
  }
  // The locale belongs to the whole process, so later tests get the default back.
  std::setlocale(LC_CTYPE, "C");
}

TEST(ScreenWriter, TheTooSmallMessageFitsTheTerminalAndSaysWhatIsNeeded) {
  // One column short, six rows short, and too narrow for the full message.
  for (const TerminalSize size :
       {TerminalSize{79, 30}, TerminalSize{80, 24}, TerminalSize{12, 4}}) {
    VirtualTerminal vt(size.columns, size.rows);
    vt.Feed(std::string(300, '#'));
    vt.Feed(platform::RenderTooSmallMessage(size, 80, 30));
    EXPECT_TRUE(vt.unknown().empty());
    EXPECT_FALSE(vt.Contains("#"));
    if (size.columns >= 40) {
      EXPECT_TRUE(vt.Contains("80x30")) << vt.RowText(size.rows / 2);
      EXPECT_TRUE(vt.Contains(std::to_string(size.columns) + "x" + std::to_string(size.rows)));
    } else {
      EXPECT_TRUE(vt.Contains("Tolvern"));
    }
  }
}

TEST(ColorMode, FollowsWhatTheTerminalSaysItHas) {
  struct Case {
    const char* term;
    const char* colorterm;
    ColorMode mode;
  };
  // COLORTERM decides first, so "24bit" gives true colour even on a plain xterm; an unknown value
  // such as "yes" leaves the choice to TERM.
  const Case cases[] = {
      {"xterm-256color", "truecolor", ColorMode::kTrueColor},
      {"xterm", "24bit", ColorMode::kTrueColor},
      {"screen-256color", "", ColorMode::kPalette256},
      {"xterm-256color", "yes", ColorMode::kPalette256},
      {"xterm", "", ColorMode::kAnsi16},
      {"linux", "", ColorMode::kAnsi16},
      {"", "", ColorMode::kAnsi16},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ColorModeFor(c.term, c.colorterm), c.mode) << c.term << " " << c.colorterm;
}

TEST(ColorMode, GivesEachVgaColourItsOwnEntry) {
  // VGA has blue in bit 0 and red in bit 2, ANSI the reverse, so 1 and 4, 3 and 6 and their bright
  // halves swap, while 0, 2, 5 and 7 keep their numbers.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int vga = 0; vga < 16; ++vga) {
    EXPECT_EQ(platform::AnsiColorOf(vga), ansi[vga]) << vga;
    for (int other = 0; other < vga; ++other)
      EXPECT_NE(platform::Palette256Of(vga), platform::Palette256Of(other));
  }
  // Black and white are the two ends of the 6x6x6 colour cube, 16 to 231; the entries below 16
  // often follow the user's theme.
  EXPECT_EQ(platform::Palette256Of(0), 16);
  EXPECT_EQ(platform::Palette256Of(15), 231);
}

}  // namespace
