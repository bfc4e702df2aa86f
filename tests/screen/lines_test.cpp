/*
 * Checks the drawing of lines, frames and centred text on the text screen, and the two lookups
 * that join box characters: from a character to its arms, and from merged arms back to a
 * character. The expected joins are worked out from a local list that gives the arms of the forty
 * box characters, so those tests need no screen. The drawing tests share a fixture that blanks the
 * screen first; they draw, take the error, then read characters and attributes back. Several of
 * them also compare the caller's area, coordinate mode and delays afterwards, because drawing must
 * leave these as they were unless it activates a new area.
 */
#include "screen/lines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/clock.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "tests/common/screen_fixture.h"

using namespace base;

namespace {

using namespace vantrel;
using screen_test::ScreenMachine;

// Builds a Text from raw character codes, so that an expected row can mix box codes and letters.
// The element type is one byte, so a constant above 255 in the braces does not compile.
Text Bytes(std::initializer_list<std::uint8_t> bytes) {
  return Text(bytes.begin(), bytes.size());
}

// ---------------------------------------------------------------------------------------------
// Arms and junctions, worked out here from the arms as the characters' shapes give them.

struct BoxChar {
  std::uint8_t code;
  const char* arms;  // u/r/d/l followed by s(ingle) or d(ouble)
  // The same arms as bits, two per direction: up in bits 0-1, right 2-3, down 4-5, left 6-7, where
  // 1 is single and 3 is double. For 0xB5, "us ds ld" is 1 + 16 + 192 = 209.
  std::uint8_t mask;
};

// Codes 0xB3 to 0xDA without a gap, one entry per code. Letters and mask state the same arms twice
// on purpose: the ArmMask test compares the two, so a slip in one column shows up.
const BoxChar kBoxChars[] = {
    {0xB3, "us ds", 17},        {0xB4, "us ds ls", 81},     {0xB5, "us ds ld", 209},
    {0xB6, "ud dd ls", 115},    {0xB7, "dd ls", 112},       {0xB8, "ds ld", 208},
    {0xB9, "ud dd ld", 243},    {0xBA, "ud dd", 51},        {0xBB, "dd ld", 240},
    {0xBC, "ud ld", 195},       {0xBD, "ud ls", 67},        {0xBE, "us ld", 193},
    {0xBF, "ds ls", 80},        {0xC0, "us rs", 5},         {0xC1, "us rs ls", 69},
    {0xC2, "rs ds ls", 84},     {0xC3, "us rs ds", 21},     {0xC4, "rs ls", 68},
    {0xC5, "us rs ds ls", 85},  {0xC6, "us rd ds", 29},     {0xC7, "ud rs dd", 55},
    {0xC8, "ud rd", 15},        {0xC9, "rd dd", 60},        {0xCA, "ud rd ld", 207},
    {0xCB, "rd dd ld", 252},    {0xCC, "ud rd dd", 63},     {0xCD, "rd ld", 204},
    {0xCE, "ud rd dd ld", 255}, {0xCF, "us rd ld", 205},    {0xD0, "ud rs ls", 71},
    {0xD1, "rd ds ld", 220},    {0xD2, "rs dd ls", 116},    {0xD3, "ud rs", 7},
    {0xD4, "us rd", 13},        {0xD5, "rd ds", 28},        {0xD6, "rs dd", 52},
    {0xD7, "ud rs dd ls", 119}, {0xD8, "us rd ds ld", 221}, {0xD9, "us ls", 65},
    {0xDA, "rs ds", 20},
};

// Weight (0 none, 1 single, 2 double) per direction u, r, d, l.
using Arms = std::array<int, 4>;

// Reads "us rd" in steps of three characters: 'u','s' sets arms[0] to 1, then 'r','d' sets arms[1]
// to 2, giving {1, 2, 0, 0}. The letter d means down in first place and double in second. The
// first letter must be one of u, r, d, l, since the position found is used directly as the index.
Arms ParseArms(const std::string& text) {
  Arms arms{};
  const std::string dirs = "urdl";
  for (std::size_t i = 0; i < text.size(); i += 3)
    arms[dirs.find(text[i])] = text[i + 1] == 's' ? 1 : 2;
  return arms;
}

// Turns the bit form into the weights ParseArms gives, so that both can be compared: 209 has the
// fields 1, 0, 1, 3 from the low end and becomes {1, 0, 1, 2}.
Arms ArmsOfMask(int mask) {
  Arms arms{};
  for (int d = 0; d < 4; ++d) {
    const int field = (mask >> (2 * d)) & 3;
    arms[d] = field == 0 ? 0 : field == 1 ? 1 : 2;
  }
  return arms;
}

TEST(ArmMask, GivesEachBoxCharacterItsArmsAndEveryOtherCharacterNone) {
  std::map<int, const BoxChar*> by_code;
  for (const BoxChar& b : kBoxChars) by_code[b.code] = &b;
  // A code listed twice would overwrite its first entry and leave fewer than 40 keys.
  ASSERT_EQ(by_code.size(), 40u);
  for (int ch = 0; ch < 256; ++ch) {
    const auto it = by_code.find(ch);
    if (it == by_code.end()) {
      EXPECT_EQ(ArmMask(static_cast<std::uint8_t>(ch)), 0) << ch;
      continue;
    }
    EXPECT_EQ(ArmMask(static_cast<std::uint8_t>(ch)), it->second->mask) << ch;
    // Checks the local list against itself; the junction test below builds its expectations from
    // the letters alone.
    EXPECT_EQ(ArmsOfMask(it->second->mask), ParseArms(it->second->arms)) << ch;
  }
}

// Works out the expected character for a mask from the joining rules and compares it with the
// table, instead of listing the expected entries.
TEST(JunctionTable, FollowsTheJoiningRulesForEveryMaskThatCanOccur) {
  std::map<Arms, std::uint8_t> by_arms;
  for (const BoxChar& b : kBoxChars) by_arms[ParseArms(b.arms)] = b.code;

  int checked = 0;
  for (int mask = 1; mask < 256; ++mask) {
    bool valid = true;
    // A field is 0, 1 or 3 in a character's mask, and OR of such fields never gives 2, so masks
    // with a 2 cannot arise from merging and are skipped.
    for (int d = 0; d < 4; ++d) valid = valid && ((mask >> (2 * d)) & 3) != 2;
    if (!valid) continue;
    ++checked;
    Arms arms = ArmsOfMask(mask);
    const int count = (arms[0] != 0) + (arms[1] != 0) + (arms[2] != 0) + (arms[3] != 0);
    std::uint8_t expected;
    // Two corners are exceptions. By their arms, masks 7 and 13 would be 0xD3 and 0xD4, but the
    // table holds the tees 0xC7 and 0xCF for them.
    if (mask == 7) {
      expected = 0xC7;
    } else if (mask == 13) {
      expected = 0xCF;
    } else if (count == 1) {
      // No character has a lone arm, so one arm stands for the full line in its direction: mask 1
      // (up, single) gives 0xB3 and mask 12 (right, double) gives 0xCD.
      const bool vertical = arms[0] != 0 || arms[2] != 0;
      const bool single = arms[0] + arms[1] + arms[2] + arms[3] == 1;
      expected = vertical ? (single ? 0xB3 : 0xBA) : (single ? 0xC4 : 0xCD);
    } else {
      // No character has opposite arms of different weight, so the single one becomes double.
      // Merging 0xB3 (17) with 0xC9 (60) gives 61, arms {1, 2, 2, 0}; up is raised to {2, 2, 2,
      // 0}, which is 0xCC. An arm with nothing opposite keeps its weight.
      for (const auto& [a, b] : {std::pair{0, 2}, std::pair{1, 3}})
        if (arms[a] != 0 && arms[b] != 0 && arms[a] != arms[b]) arms[a] = arms[b] = 2;
      // Must come before the lookup: operator[] on a missing key would insert code 0 and compare
      // against that.
      ASSERT_TRUE(by_arms.contains(arms)) << "no character for mask " << mask;
      expected = by_arms[arms];
    }
    EXPECT_EQ(JunctionTable[mask], expected) << "mask " << mask;
  }
  // Three possible fields in four directions make 3 * 3 * 3 * 3 = 81 masks, less the empty one.
  EXPECT_EQ(checked, 80);
}

// Characters merge by OR of their masks. Single is 1 and double is 3, so double wins where both
// have an arm: 0xC4 (68) with 0xBA (51) gives 119, the entry for 0xD7.
TEST(JunctionTable, MergesTheArmsOfTwoCharacters) {
  struct Case {
    std::uint8_t a, b, joined;
  };
  const Case cases[] = {
      {0xC4, 0xBA, 0xD7},  // single across double
      {0xC7, 0xBA, 0xC7},  // separator start on a double side
      {0xB6, 0xBA, 0xB6}, {0xC4, 0xB3, 0xC5}, {0xD1, 0xCD, 0xD1},  // single down from a double top
      {0xB3, 0xCD, 0xD8}, {0xC4, 0xC9, 0xCB},  // single right arm on a double corner becomes double
  };
  for (const Case& c : cases)
    EXPECT_EQ(JunctionTable[ArmMask(c.a) | ArmMask(c.b)], c.joined) << int{c.a} << "+" << int{c.b};
}

// ---------------------------------------------------------------------------------------------
// Drawing on the text screen.

class LinesTest : public ScreenMachine {
 protected:
  void SetUp() override {
    ScreenMachine::SetUp();
    FillArea(1, 1, 80, 25, ' ', 0x07);
    // Cleared so that a test which finds the flag set knows that its own call set it.
    Lines.RectangleFailed = false;
  }

  // Nothing about the caller's drawing settings changed.
  void ExpectSettingsKept(const ScreenArea& area, bool absolute) {
    EXPECT_EQ(GetAbsolute(), absolute);
    const ScreenArea now = GetActiveArea();
    EXPECT_EQ(now.left, area.left);
    EXPECT_EQ(now.top, area.top);
    EXPECT_EQ(now.right, area.right);
    EXPECT_EQ(now.bottom, area.bottom);
    // Drawing may save and restore settings on this stack; an entry left behind means that the two
    // did not pair up.
    EXPECT_EQ(StateStackDepth(), 0);
    // The delays are compared with fixed numbers, so a test must set RowDelay to 5 before it draws
    // and leave CharDelay at 0.
    EXPECT_EQ(ScreenApi.RowDelay, 5);
    EXPECT_EQ(ScreenApi.CharDelay, 0);
  }
};

// One line to draw over a prepared row, from x1 to x2 with both ends included. The expected row
// usually runs past x2, so that a line drawn too long is noticed.
struct LineCase {
  // Also the suffix of the test's name, so it must be unique in its table and made of letters,
  // digits and underscores.
  const char* name;
  Text under;  // the screen row from column 1 before the line
  std::uint8_t x1, x2;
  Text pattern;
  Text expected;  // the screen row from column 1 afterwards
};

// A pattern gives the start, middle and end characters. With one character it repeats, with two
// the start also serves as the end, and beyond three the rest is dropped: "abcd" over three cells
// gives "abc", not "abd". A letter does not replace a box character already on the screen, while a
// box character does replace a letter. The lone corners come out as tees because of the two
// exceptions in JunctionTable.
const LineCase kLines[] = {
    {"OneCellUsesOnlyTheStart", Text{}, 3, 3, HSingleInSingle, Bytes({' ', ' ', 0xC3, ' '})},
    {"OneCharacterRepeats", Text{}, 2, 5, Bytes({0xC4}), Bytes({' ', 0xC4, 0xC4, 0xC4, 0xC4, ' '})},
    {"CrossesADoubleColumn", Bytes({' ', ' ', ' ', 0xBA}), 2, 6, Bytes({0xC4}),
     Bytes({' ', 0xC4, 0xC4, 0xD7, 0xC4, 0xC4, ' '})},
    {"TwoCharactersEndWithTheStart", Text{}, 1, 4, Bytes({0xC3, 0xC4}),
     Bytes({0xC3, 0xC4, 0xC4, 0xC3, ' '})},
    {"TwoCellsUseStartAndEnd", Text{}, 1, 2, HSingleInDouble, Bytes({0xC7, 0xB6, ' '})},
    {"ALetterLeavesABoxCharacter", Bytes({' ', 0xBA, 'q'}), 1, 3, "xyz"_cp866,
     Bytes({'x', 0xBA, 'z'})},
    {"ABoxCharacterOverTextReplacesIt", "abc"_cp866, 1, 3, Bytes({0xCD}),
     Bytes({0xCD, 0xCD, 0xCD})},
    {"LoneCornerUpDoubleRightSingle", Text{}, 1, 1, Bytes({0xD3}), Bytes({0xC7})},
    {"LoneCornerUpSingleRightDouble", Text{}, 1, 1, Bytes({0xD4}), Bytes({0xCF})},
    {"PatternCutToThreeCharacters", Text{}, 1, 3, "abcd"_cp866, "abc "_cp866},
};

class DrawLineCase : public LinesTest, public ::testing::WithParamInterface<LineCase> {};

// Draws each case twice, across row 4 and down column 40. The vertical expectation is derived from
// the horizontal one, so a new case covers both directions.
TEST_P(DrawLineCase, JoinsWithTheScreen) {
  const LineCase& c = GetParam();
  // Horizontal, on row 4.
  Print(c.under, 1, 4, 0x07);
  DrawLine(c.x1, c.x2, 4, 0x1F, c.pattern);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(1, static_cast<int>(c.expected.size()), 4), c.expected);
  EXPECT_EQ(AttrAt(c.x1, 4), 0x1F);
  EXPECT_EQ(AttrAt(c.x2, 4), 0x1F);

  // The same down column 40, with the pattern's vertical counterpart: arms turned a quarter.
  auto turned = [](std::uint8_t ch) {
    const std::uint8_t m = ArmMask(ch);
    if (m == 0) return ch;
    // Moves each arm one direction on: up to right, right to down, down to left, left to up. 0xC4
    // has mask 68; shifted left by two and cut to a byte it leaves 16, the bits wrapped from the
    // top add 1, and 17 is 0xB3.
    const std::uint8_t t = static_cast<std::uint8_t>((m << 2 | m >> 6) & 0xFF);
    // The masks of the box characters all differ, so at most one code matches. Letters have mask 0
    // and were returned unchanged above.
    for (int b = 0xB3; b <= 0xDA; ++b)
      if (ArmMask(static_cast<std::uint8_t>(b)) == t) return static_cast<std::uint8_t>(b);
    return ch;
  };
  // Turning the corner 0xD3 gives mask 28, which is 0xD5 and stays 0xD5, while turning its
  // expected 0xC7 gives 0xD1. The derived expectation would therefore be wrong for these two
  // cases.
  if (c.name == std::string("LoneCornerUpDoubleRightSingle") ||
      c.name == std::string("LoneCornerUpSingleRightDouble"))
    return;  // the two exceptions have no turned counterpart
  Text under, pattern, expected;
  for (const std::uint8_t ch : c.under) under.push_back(turned(ch));
  for (const std::uint8_t ch : c.pattern) pattern.push_back(turned(ch));
  for (const std::uint8_t ch : c.expected) expected.push_back(turned(ch));
  // Column 1 of the case becomes row 1 here. The line drawn across ended by column 6, so column 40
  // is still blank.
  VPrint(under, 40, 1, 0x07);
  VDrawLine(40, c.x1, c.x2, 0x1F, pattern);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(ColumnText(40, 1, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, DrawLineCase, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesTest, ASeparatorAcrossADoubleFrameMakesTeesAndCrossings) {
  SetAbsolute(true);
  Rectangle(2, 2, 9, 5, 0x1F, FrameDouble);  // frame on columns 1..10, rows 1..6
  DrawLine(1, 10, 3, 0x1F, HSingleInDouble);
  // Drawn second, so it meets the separator at column 5, row 3: 17 | 68 = 85, the crossing 0xC5.
  // Its ends already have double arms to both sides, so merging with the frame's 0xCD leaves 0xD1
  // and 0xCF as they are.
  VDrawLine(5, 1, 6, 0x1F, VSingleInDouble);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(1, 10, 3), Bytes({0xC7, 0xC4, 0xC4, 0xC4, 0xC5, 0xC4, 0xC4, 0xC4, 0xC4, 0xB6}));
  EXPECT_EQ(ColumnText(5, 1, 6), Bytes({0xD1, 0xB3, 0xC5, 0xB3, 0xB3, 0xCF}));
}

TEST_F(LinesTest, LinesFollowTheCallersCoordinatesAndKeepItsSettings) {
  SetActiveArea(11, 6, 30, 15);
  ScreenApi.RowDelay = 5;
  // Relative to the area at (11, 6), columns 1 to 20 of row 2 are screen columns 11 to 30 of row
  // 7. The vertical line below lands on screen column 13, rows 6 to 15.
  DrawLine(1, 20, 2, 0x70, HSingleInSingle);
  VDrawLine(3, 1, 10, 0x70, VDoubleInDouble);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(CharAt(11, 7), 0xC3);
  EXPECT_EQ(CharAt(30, 7), 0xB4);
  EXPECT_EQ(ColumnText(13, 6, 8), Bytes({0xCB, 0xD7, 0xBA}));  // crossing the line above
  EXPECT_EQ(CharAt(13, 15), 0xCA);
  ExpectSettingsKept({11, 6, 30, 15}, false);
}

struct LineFailure {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*op)();
  ErrorClass error_class;
  const char* message;
};

// Coordinates count within an area of 20 columns by 10 rows. A frame is checked with its ring:
// interior column 20 needs column 21, and interior column 1 needs column 0. With FrameDark the two
// side columns left of interior column 2 are 1 and 0, so that case fails on the left, while 19 and
// 20 on the right still fit. An empty pattern is reported only when the position is valid. Center
// reports its own name for text that is too long, but a bad row is reported under Print.
const LineFailure kLineFailures[] = {
    {"DrawLinePastTheArea", [] { DrawLine(15, 21, 1, 7, HSingleInSingle); }, kErrorCoordinates,
     "( вызов DrawLine )"},
    {"DrawLineEndBeforeStart", [] { DrawLine(5, 4, 1, 7, HSingleInSingle); }, kErrorBadCombination,
     "( несуществующая область экрана )"},
    {"DrawLineEmptyPattern", [] { DrawLine(1, 5, 1, 7, Text{}); }, kErrorBadParameter,
     "( пустая строка в DrawLine )"},
    {"DrawLineEmptyPatternOutsideIsAPositionError", [] { DrawLine(1, 25, 1, 7, Text{}); },
     kErrorCoordinates, "( вызов DrawLine )"},
    {"VDrawLinePastTheArea", [] { VDrawLine(1, 5, 11, 7, VSingleInSingle); }, kErrorCoordinates,
     "( вызов VDrawLine )"},
    {"VDrawLineEndAboveStart", [] { VDrawLine(1, 5, 4, 7, VSingleInSingle); }, kErrorBadCombination,
     "( несуществующая область экрана )"},
    {"VDrawLineEmptyPattern", [] { VDrawLine(1, 1, 5, 7, Text{}); }, kErrorBadParameter,
     "( пустая строка в VDrawLine )"},
    {"RectangleRingPastTheArea", [] { Rectangle(2, 2, 20, 5, 7, FrameDouble); }, kErrorCoordinates,
     "( вызов Rectangle )"},
    {"RectangleRingLeftOfTheArea", [] { Rectangle(1, 2, 5, 5, 7, FrameDouble); }, kErrorCoordinates,
     "( вызов Rectangle )"},
    {"RectangleDoubledSidesPastTheArea", [] { Rectangle(2, 2, 18, 5, 7, FrameDark); },
     kErrorCoordinates, "( вызов Rectangle )"},
    {"RectangleInteriorInverted", [] { Rectangle(8, 3, 5, 5, 7, FrameSingle); },
     kErrorBadCombination, "( несуществующая область экрана )"},
    {"CenterTooLong", [] { Center(Text::Repeat(21, 'x'), 1, 7, 1); }, kErrorTextTooLong,
     "( вызов Center )"},
    {"CenterTooLongModeZero", [] { Center(Text::Repeat(21, 'x'), 1, 7, 0); }, kErrorTextTooLong,
     "( вызов Center )"},
    {"CenterOnARowOutside", [] { Center("abc"_cp866, 11, 7, 0); }, kErrorCoordinates,
     "( вызов Print )"},
};

class LineFailureCase : public LinesTest, public ::testing::WithParamInterface<LineFailure> {};

TEST_P(LineFailureCase, ReportsAndDrawsNothing) {
  const LineFailure& c = GetParam();
  SetActiveArea(11, 6, 30, 15);  // 20 x 10
  ScreenApi.RowDelay = 5;
  // Leaves digits on the screen, where blanks drawn by a refused call would show; on the blank
  // screen from SetUp they could go unnoticed.
  Scribble();
  const auto before = Snapshot();
  c.op();
  const auto error = TakeError();
  EXPECT_EQ(error.error_class, c.error_class);
  EXPECT_EQ(error.message, c.message);
  // Compared inside EXPECT_TRUE so that a failure prints this message instead of the whole display
  // memory twice.
  EXPECT_TRUE(Snapshot() == before) << "display memory changed";
  ExpectSettingsKept({11, 6, 30, 15}, false);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineFailureCase, ::testing::ValuesIn(kLineFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag describes the latest call only: it is set by a refused frame and cleared by the next
// call that succeeds, even one that draws no frame.
TEST_F(LinesTest, RectangleSetsRectangleFailedOnEveryCall) {
  SetAbsolute(true);
  Rectangle(1, 2, 5, 3, 7, FrameDouble);  // the left frame column would be 0
  EXPECT_TRUE(Lines.RectangleFailed);
  EXPECT_EQ(TakeError().error_class, kErrorCoordinates);
  Rectangle(1, 2, 5, 3, 7, Text{});  // no frame: nothing to refuse
  EXPECT_FALSE(Lines.RectangleFailed);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  Rectangle(1, 2, 5, 3, 7, FrameDouble);
  EXPECT_TRUE(Lines.RectangleFailed);
  // Takes the third call's error away, so that the last check sees only what the fourth call
  // reports.
  TakeLastError();
  Rectangle(2, 2, 5, 3, 7, FrameDouble);
  EXPECT_FALSE(Lines.RectangleFailed);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
}

TEST_F(LinesTest, RectangleDrawsTheFrameAroundTheInterior) {
  Scribble();
  SetAbsolute(true);
  // The coordinates name the interior, columns 2 to 5 and rows 2 to 3; the ring lies one cell
  // outside, on columns 1 to 6 and rows 1 to 4. The digits still standing inside, in column 7 and
  // in row 5 show that nothing else was written.
  Rectangle(2, 2, 5, 3, 0x1E, FrameDouble);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(1, 7, 1), Bytes({0xC9, 0xCD, 0xCD, 0xCD, 0xCD, 0xBB, '6'}));
  EXPECT_EQ(RowText(1, 7, 2), Bytes({0xBA, '1', '2', '3', '4', 0xBA, '6'}));
  EXPECT_EQ(RowText(1, 7, 3), Bytes({0xBA, '1', '2', '3', '4', 0xBA, '6'}));
  EXPECT_EQ(RowText(1, 7, 4), Bytes({0xC8, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC, '6'}));
  EXPECT_EQ(RowText(1, 7, 5), "0123456"_cp866);
  EXPECT_EQ(AttrAt(1, 1), 0x1E);
  EXPECT_EQ(AttrAt(6, 4), 0x1E);
  EXPECT_EQ(AttrAt(2, 2), 0x07) << "the interior was touched";
}

TEST_F(LinesTest, RectangleDrawsWithoutRowPausesAndKeepsTheDelays) {
  ScreenApi.RowDelay = 5;
  const std::uint64_t start = machine_->clock().NowMs();
  SetAbsolute(true);
  Rectangle(2, 2, 5, 3, 0x1E, FrameDouble);
  EXPECT_EQ(machine_->clock().NowMs() - start, 0u);
  EXPECT_EQ(ScreenApi.RowDelay, 5);
  // Lines keep the caller's delays: one row of three cells.
  DrawLine(10, 12, 10, 0x1E, HSingleInSingle);
  // Still measured from the first reading. The rectangle took no time, so the 5 ms are one
  // RowDelay for the line's single row.
  EXPECT_EQ(machine_->clock().NowMs() - start, 5u);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
}

TEST_F(LinesTest, RectangleInRelativeModeCountsFromTheArea) {
  SetActiveArea(11, 6, 30, 15);
  // Interior columns 2 to 19 put the ring on 1 and 20, which are screen columns 11 and 30; its
  // rows 1 and 10 are screen rows 6 and 15.
  Rectangle(2, 2, 19, 9, 0x1E, FrameSingle);  // the ring fills the whole area
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(CharAt(11, 6), 0xDA);
  EXPECT_EQ(CharAt(30, 6), 0xBF);
  EXPECT_EQ(CharAt(11, 15), 0xC0);
  EXPECT_EQ(CharAt(30, 15), 0xD9);
  EXPECT_EQ(CharAt(12, 6), 0xC4);
  EXPECT_EQ(CharAt(11, 7), 0xB3);
}

struct StyleCase {
  const char* name;
  Text frame;
  // One blank column is kept beyond the widest frame on either side, so a frame drawn too wide
  // shows up.
  std::vector<Text> rows;  // screen rows 4 to 8, columns 7 to 16
};

// A frame text holds top left, top, top right, bottom left, bottom, bottom right, left and right,
// in that order. A ninth character 'd' or 'D' gives two columns at each side: with 'd' the corners
// stand only in the outer column and the edge fills the inner one, with 'D' the corners stand in
// both. Another ninth character has no effect, nor has a tenth. With seven characters the right
// side takes the left one, and a single character serves for the whole ring.
const StyleCase kStyles[] = {
    // The interior is (10, 5) to (13, 7).
    {"DarkDoublesSidesAndCorners",
     FrameDark,
     {Bytes({' ', 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, ' '}),
      Bytes({' ', 0xB2, 0xB2, '.', '.', '.', '.', 0xB2, 0xB2, ' '}),
      Bytes({' ', 0xB2, 0xB2, '.', '.', '.', '.', 0xB2, 0xB2, ' '}),
      Bytes({' ', 0xB2, 0xB2, '.', '.', '.', '.', 0xB2, 0xB2, ' '}),
      Bytes({' ', 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, ' '})}},
    {"SmallDDoublesOnlyTheSides",
     FrameDouble + 'd',
     {Bytes({' ', 0xC9, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xBB, ' '}),
      Bytes({' ', 0xBA, 0xBA, '.', '.', '.', '.', 0xBA, 0xBA, ' '}),
      Bytes({' ', 0xBA, 0xBA, '.', '.', '.', '.', 0xBA, 0xBA, ' '}),
      Bytes({' ', 0xBA, 0xBA, '.', '.', '.', '.', 0xBA, 0xBA, ' '}),
      Bytes({' ', 0xC8, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC, ' '})}},
    {"CapitalDDoublesTheCorners",
     FrameDouble + 'D',
     {Bytes({' ', 0xC9, 0xC9, 0xCD, 0xCD, 0xCD, 0xCD, 0xBB, 0xBB, ' '}),
      Bytes({' ', 0xBA, 0xBA, '.', '.', '.', '.', 0xBA, 0xBA, ' '}),
      Bytes({' ', 0xBA, 0xBA, '.', '.', '.', '.', 0xBA, 0xBA, ' '}),
      Bytes({' ', 0xBA, 0xBA, '.', '.', '.', '.', 0xBA, 0xBA, ' '}),
      Bytes({' ', 0xC8, 0xC8, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC, 0xBC, ' '})}},
    {"OtherNinthCharacterIsPlain",
     FrameSingle + 'x',
     {Bytes({' ', ' ', 0xDA, 0xC4, 0xC4, 0xC4, 0xC4, 0xBF, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xB3, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xB3, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xB3, ' ', ' '}),
      Bytes({' ', ' ', 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xD9, ' ', ' '})}},
    {"TenthCharacterIsCutOff",
     FrameSingle + 'x' + 'D',
     {Bytes({' ', ' ', 0xDA, 0xC4, 0xC4, 0xC4, 0xC4, 0xBF, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xB3, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xB3, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xB3, ' ', ' '}),
      Bytes({' ', ' ', 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xD9, ' ', ' '})}},
    {"BlockUsesHalfBlocksTopAndBottom",
     FrameBlock,
     {Bytes({' ', ' ', 0xDB, 0xDF, 0xDF, 0xDF, 0xDF, 0xDB, ' ', ' '}),
      Bytes({' ', ' ', 0xDB, '.', '.', '.', '.', 0xDB, ' ', ' '}),
      Bytes({' ', ' ', 0xDB, '.', '.', '.', '.', 0xDB, ' ', ' '}),
      Bytes({' ', ' ', 0xDB, '.', '.', '.', '.', 0xDB, ' ', ' '}),
      Bytes({' ', ' ', 0xDB, 0xDC, 0xDC, 0xDC, 0xDC, 0xDB, ' ', ' '})}},
    {"MixedFrame",
     FrameMixed,
     {Bytes({' ', ' ', 0xDA, 0xC4, 0xC4, 0xC4, 0xC4, 0xB7, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xBA, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xBA, ' ', ' '}),
      Bytes({' ', ' ', 0xB3, '.', '.', '.', '.', 0xBA, ' ', ' '}),
      Bytes({' ', ' ', 0xD4, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC, ' ', ' '})}},
    {"OneCharacterDrawsTheWholeFrame",
     "#"_cp866,
     {Bytes({' ', ' ', '#', '#', '#', '#', '#', '#', ' ', ' '}),
      Bytes({' ', ' ', '#', '.', '.', '.', '.', '#', ' ', ' '}),
      Bytes({' ', ' ', '#', '.', '.', '.', '.', '#', ' ', ' '}),
      Bytes({' ', ' ', '#', '.', '.', '.', '.', '#', ' ', ' '}),
      Bytes({' ', ' ', '#', '#', '#', '#', '#', '#', ' ', ' '})}},
    {"SevenCharactersLendTheRightSideFromTheLeft",
     Bytes({'1', '2', '3', '4', '5', '6', '7'}),
     {Bytes({' ', ' ', '1', '2', '2', '2', '2', '3', ' ', ' '}),
      Bytes({' ', ' ', '7', '.', '.', '.', '.', '7', ' ', ' '}),
      Bytes({' ', ' ', '7', '.', '.', '.', '.', '7', ' ', ' '}),
      Bytes({' ', ' ', '7', '.', '.', '.', '.', '7', ' ', ' '}),
      Bytes({' ', ' ', '4', '5', '5', '5', '5', '6', ' ', ' '})}},
};

class FrameStyle : public LinesTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(FrameStyle, DrawsTheRingAndLeavesTheInterior) {
  const StyleCase& c = GetParam();
  // Dots mark the interior, so a frame that wrote blanks into it would be noticed.
  FillArea(10, 5, 13, 7, '.', 0x07);
  SetAbsolute(true);
  Rectangle(10, 5, 13, 7, 0x4F, c.frame);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(RowText(7, 16, 4 + row), c.rows[row]) << "row " << 4 + row;
  // Doubling widens the sides only: the rows above and below the ring stay blank even for the
  // frames with two side columns.
  EXPECT_EQ(RowText(7, 16, 3), Text::Repeat(10, ' '));
  EXPECT_EQ(RowText(7, 16, 9), Text::Repeat(10, ' '));
}

INSTANTIATE_TEST_SUITE_P(Lines, FrameStyle, ::testing::ValuesIn(kStyles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesTest, FrameDarkAroundTheInteriorOccupiesColumns8To22) {
  SetAbsolute(true);
  Rectangle(10, 5, 20, 7, 0x07, FrameDark);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  // Two columns at each side of interior columns 10 to 20 give 2 + 11 + 2 = 15 cells, with a blank
  // checked at either end.
  EXPECT_EQ(RowText(7, 23, 4), Text(" "_cp866) + Text::Repeat(15, 0xB2) + ' ');
  EXPECT_EQ(RowText(7, 23, 6), Text(" "_cp866) + Text::Repeat(2, 0xB2) + Text::Repeat(11, ' ') +
                                   Text::Repeat(2, 0xB2) + ' ');
  EXPECT_EQ(RowText(7, 23, 8), Text(" "_cp866) + Text::Repeat(15, 0xB2) + ' ');
}

TEST_F(LinesTest, FramedBoxFillsTheInteriorAndMakesItActive) {
  SetActiveArea(11, 6, 30, 15);
  ScreenApi.RowDelay = 5;
  FramedBox(3, 3, 6, 4, 0x1F, FrameDouble, '.');  // screen positions, whatever the mode
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(2, 7, 2), Bytes({0xC9, 0xCD, 0xCD, 0xCD, 0xCD, 0xBB}));
  EXPECT_EQ(RowText(2, 7, 3), Bytes({0xBA, '.', '.', '.', '.', 0xBA}));
  EXPECT_EQ(RowText(2, 7, 5), Bytes({0xC8, 0xCD, 0xCD, 0xCD, 0xCD, 0xBC}));
  EXPECT_EQ(AttrAt(4, 4), 0x1F);
  // The active area is now the box's interior and not the area set above; the mode and the delays
  // are unchanged.
  ExpectSettingsKept({3, 3, 6, 4}, false);
}

TEST_F(LinesTest, FramedBoxThatDoesNotFitDrawsNothingAndKeepsTheArea) {
  SetActiveArea(11, 6, 30, 15);
  ScreenApi.RowDelay = 5;
  Scribble();
  const auto before = Snapshot();
  // Interior column 1 would need a frame in column 0. The refusal comes through Rectangle, whose
  // name the error carries, and then neither the fill nor the new area takes effect.
  FramedBox(1, 3, 6, 4, 0x1F, FrameDouble, '.');
  const auto error = TakeError();
  EXPECT_EQ(error.error_class, kErrorCoordinates);
  EXPECT_EQ(error.message, "( вызов Rectangle )");
  EXPECT_TRUE(Lines.RectangleFailed);
  EXPECT_TRUE(Snapshot() == before);
  ExpectSettingsKept({11, 6, 30, 15}, false);
}

TEST_F(LinesTest, FramedBoxWithoutAFrameOnlyFillsAndActivates) {
  Scribble();
  const Text characters = RowText(1, 80, 3);
  ScreenApi.RowDelay = 5;
  SetAbsolute(true);
  FramedBox(3, 3, 4, 3, 0x2A, Text{}, 0);  // character 0 only recolours
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  EXPECT_EQ(RowText(1, 80, 3), characters);
  // With no frame, the cells next to the two filled ones, to the left, to the right and above,
  // must keep their colour.
  EXPECT_EQ(AttrAt(2, 3), 0x07);
  EXPECT_EQ(AttrAt(3, 3), 0x2A);
  EXPECT_EQ(AttrAt(4, 3), 0x2A);
  EXPECT_EQ(AttrAt(5, 3), 0x07);
  EXPECT_EQ(AttrAt(3, 2), 0x07);
  ExpectSettingsKept({3, 3, 4, 3}, true);
}

// What Center should leave on its row. For empty text first_column is not used, and painted_from 0
// with painted_to -1 is a range that holds no column.
struct CenterCase {
  const char* name;
  bool absolute;
  Text s;
  std::uint8_t mode;
  int first_column;              // screen column of the text's first character
  int painted_from, painted_to;  // screen columns that take the colour
};

// The free space is halved and rounded down for the left side. Seven characters in 20 columns
// leave 13, so 6 go to the left and the text starts at 11 + 6 = 17; on the full screen 73 are
// left, 36 go to the left and it starts at 37. Mode 1 colours the whole row of the area or the
// screen, mode 0 only the text.
const CenterCase kCenters[] = {
    {"ModeZeroInTheArea", false, "abcdefg"_cp866, 0, 17, 17, 23},
    {"ModeOneBlanksTheRestOfTheAreasRow", false, "abcdefg"_cp866, 1, 17, 11, 30},
    {"ExactWidth", false, Text::Repeat(20, 'w'), 0, 11, 11, 30},
    {"EvenGap", false, "abcdef"_cp866, 0, 18, 18, 23},
    {"EmptyModeOneBlanksTheRow", false, Text{}, 1, 0, 11, 30},
    {"EmptyModeZeroDrawsNothing", false, Text{}, 0, 0, 0, -1},
    {"AbsoluteCentresOnTheScreen", true, "abcdefg"_cp866, 0, 37, 37, 43},
    {"AbsoluteModeOneBlanksTheScreenRow", true, "abcdefg"_cp866, 1, 37, 1, 80},
};

class CenterText : public LinesTest, public ::testing::WithParamInterface<CenterCase> {};

TEST_P(CenterText, PutsTheTextInTheMiddle) {
  const CenterCase& c = GetParam();
  SetActiveArea(11, 6, 30, 15);
  SetAbsolute(c.absolute);
  Scribble();
  // The call below passes row 4 either way; within the area, whose top is row 6, that is screen
  // row 9.
  const int row = c.absolute ? 4 : 9;
  const auto before = Snapshot();
  Center(c.s, 4, 0x5E, c.mode);
  EXPECT_EQ(TakeError().error_class, kErrorNone);
  for (int x = 1; x <= 80; ++x) {
    const bool painted = x >= c.painted_from && x <= c.painted_to;
    EXPECT_EQ(AttrAt(x, row), painted ? 0x5E : 0x07) << "column " << x;
    // The snapshot has two bytes per cell, the character first, and 80 cells per row: row 9,
    // column 11 is at (8 * 80 + 10) * 2 = 1300. The expected character starts as the old one,
    // becomes a blank where the row is painted, and then the text's own character where the text
    // lies.
    std::uint8_t want = before[((row - 1) * 80 + x - 1) * 2];
    if (painted) want = ' ';
    if (!c.s.empty() && x >= c.first_column && x < c.first_column + int(c.s.size()))
      want = c.s[x - c.first_column];
    EXPECT_EQ(CharAt(x, row), want) << "column " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, CenterText, ::testing::ValuesIn(kCenters),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins down the patterns that the cases above use by name, so a changed pattern fails here as well
// as in the drawing tests.
TEST(FramePatterns, HoldTheirCharacters) {
  EXPECT_EQ(FrameSingle, Bytes({0xDA, 0xC4, 0xBF, 0xC0, 0xC4, 0xD9, 0xB3, 0xB3}));
  EXPECT_EQ(FrameDouble, "╔═╗╚═╝║║"_cp866);
  EXPECT_EQ(FrameMixed, "┌─╖╘═╝│║"_cp866);
  // The ninth character 'D' belongs to the pattern and gives the solid and shaded frames two
  // columns at each side; the line frames and FrameBlock have eight characters and one column.
  EXPECT_EQ(FrameSolid, Text::Repeat(8, 0xDB) + 'D');
  EXPECT_EQ(FrameBlock, "█▀██▄███"_cp866);
  EXPECT_EQ(FrameDark, Text::Repeat(8, 0xB2) + 'D');
  EXPECT_EQ(FrameMedium, Text::Repeat(8, 0xB1) + 'D');
  EXPECT_EQ(FrameLight, Text::Repeat(8, 0xB0) + 'D');
  // The line patterns hold start, middle and end. The end pieces already carry the arms of the
  // side they meet: 0xC7 (55) drawn over 0xBA (51) stays 0xC7.
  EXPECT_EQ(HSingleInDouble, "╟─╢"_cp866);
  EXPECT_EQ(VSingleInDouble, "╤│╧"_cp866);
  EXPECT_EQ(HSingleInSingle, "├─┤"_cp866);
  EXPECT_EQ(VSingleInSingle, "┬│┴"_cp866);
  EXPECT_EQ(HDoubleInSingle, "╞═╡"_cp866);
  EXPECT_EQ(VDoubleInSingle, "╥║╨"_cp866);
  EXPECT_EQ(HDoubleInDouble, "╠═╣"_cp866);
  EXPECT_EQ(VDoubleInDouble, "╦║╩"_cp866);
}

}  // namespace
