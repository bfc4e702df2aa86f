#include "ui/error_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/video/screen_dump.h"
#include "screen/lines.h"
#include "screen/state_stack.h"
#include "support/strings.h"
#include "tests/common/golden_files.h"
#include "tests/common/golden_screen.h"
#include "tests/common/ui_test.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace {

using namespace vantrel;

namespace fs = std::filesystem;

using test_support::MatchesGoldenText;
using test_support::U;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr ColorAttr kBoxColor = 79;
constexpr ColorAttr kHintFrameColor = 79 ^ 0x80;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

fs::path GoldenPath(const std::string& name) {
  return test_support::SourcePath("tests/ui/golden") / (name + ".txt");
}

class ErrorBoxTest : public vga_test::VgaScreen {
 protected:
  ErrorBoxTest() : VgaScreen(test_support::UiLayerUnits()) {}

  // The dump of what the display shows: the VGA driver's cells in mode 12h, the text memory
  // otherwise.
  std::string Dump() { return golden::Dump(*machine_); }

  bool KeyboardEmpty() {
    return machine_->keyboard().BufferEmpty() && machine_->keyboard().pending() == 0;
  }

  // The program's screen with a window open: shaded background, menu bar, status line and a
  // framed blue window, its interior the active area.
  static void BusyScreen() {
    FillArea(1, 1, 80, 30, 0xB1, 120);
    Center(" Откуда   Что   Куда   Сделать   Выход "_cp866, 1, 112, 1);
    Center(" Источник: C:\\DOS\\COMMAND.COM"_cp866, 30, 112, 1);
    FramedBox(8, 5, 48, 16, 31, FrameDouble, ' ');
    for (std::uint8_t row = 1; row <= 12; ++row)
      Print("Строка текста в окне номер "_cp866 + NumberText(row), 2, row, 31);
  }

  // Text of screen row y from column x1 to x2, as the driver holds it.
  static std::string Row(std::uint8_t x1, std::uint8_t x2, std::uint8_t y) {
    Text row;
    for (std::uint8_t x = x1; x <= x2; ++x) row.push_back(ScreenApi.Driver.GetCharAt(x, y));
    return U(row);
  }
  static ColorAttr AttrAt(std::uint8_t x, std::uint8_t y) {
    return ScreenApi.Driver.GetAttrAt(x, y);
  }
  // The same from the colour text memory, where the console writes.
  static std::string TextRow(int x1, int x2, int y) {
    Text row;
    for (int x = x1; x <= x2; ++x)
      row.push_back(platform::TextVideoMemory(false)[2 * ((y - 1) * 80 + x - 1)]);
    return U(row);
  }
  static ColorAttr TextAttrAt(int x, int y) {
    return platform::TextVideoMemory(false)[2 * ((y - 1) * 80 + x - 1) + 1];
  }

  // The frame around the interior columns 22..59 and rows 4..bottom, in the box colour.
  static void ExpectFrame(std::uint8_t bottom) {
    EXPECT_EQ(Row(21, 21, 3), "╔");
    EXPECT_EQ(Row(22, 59, 3), Repeat("═", 38));
    EXPECT_EQ(Row(60, 60, 3), "╗");
    EXPECT_EQ(Row(21, 21, bottom + 1), "╚");
    EXPECT_EQ(Row(60, 60, bottom + 1), "╝");
    for (std::uint8_t y = 4; y <= bottom; ++y) {
      EXPECT_EQ(Row(21, 21, y), "║") << int{y};
      EXPECT_EQ(Row(60, 60, y), "║") << int{y};
    }
    EXPECT_NE(Row(21, 21, bottom + 2), "╚");
    for (std::uint8_t y = 3; y <= bottom + 1; ++y)
      for (std::uint8_t x = 21; x <= 60; ++x)
        if (y != 9 || x < 31 || x > 50 || (x > 32 && x < 49)) {
          ASSERT_EQ(AttrAt(x, y), kBoxColor) << int{x} << "," << int{y};
        }
  }

  // The Enter hint on screen row 9: the triangles and their blanks inverted, the text over them.
  static void ExpectHint() {
    EXPECT_EQ(ScreenApi.Driver.GetCharAt(31, 9), 0x11);
    EXPECT_EQ(Row(32, 49, 9), " Нажмите  <Enter> ");
    EXPECT_EQ(ScreenApi.Driver.GetCharAt(50, 9), 0x10);
    for (const std::uint8_t x : {31, 32, 49, 50}) EXPECT_EQ(AttrAt(x, 9), kHintFrameColor) << x;
    for (std::uint8_t x = 33; x <= 48; ++x) EXPECT_EQ(AttrAt(x, 9), kBoxColor) << int{x};
  }
};

// An error raised inside a window: the box lies over it at its own place, whatever area was
// active, and leaves every other cell as it was.
TEST_F(ErrorBoxTest, LibraryErrorOverABusyScreen) {
  BusyScreen();
  ASSERT_FALSE(ErrorPending());
  const VgaDriverRecord before = Vga;
  SetErrorBox(true);
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { Print("за краем окна"_cp866, 60, 3, 31); }), 20);

  ExpectFrame(9);
  EXPECT_EQ(Row(22, 59, 4), "          Ошибка при вызове           ");
  EXPECT_EQ(Row(22, 59, 5), "         библиотеки Vantrel:          ");
  EXPECT_EQ(Row(22, 59, 6), "         Ошибка в координатах         ");
  EXPECT_EQ(Row(22, 59, 7), "           ( вызов Print )            ");
  EXPECT_EQ(Row(22, 59, 8), std::string(38, ' '));
  ExpectHint();
  for (int x = 1; x <= 80; ++x)
    for (int y = 1; y <= 30; ++y) {
      if (x >= 21 && x <= 60 && y >= 3 && y <= 10) continue;
      ASSERT_EQ(Vga.ShadowCells[x - 1][y - 1].Character, before.ShadowCells[x - 1][y - 1].Character)
          << x << "," << y;
      ASSERT_EQ(Vga.ShadowCells[x - 1][y - 1].Attribute, before.ShadowCells[x - 1][y - 1].Attribute)
          << x << "," << y;
    }
  EXPECT_TRUE(PixelsMatchCells());
  EXPECT_TRUE(MatchesGoldenText(GoldenPath("error_box"), Dump()));

  golden::ExpectDocsPicture(*machine_, "vantrel-error-box.png");
}

TEST_F(ErrorBoxTest, UnknownClass) {
  BusyScreen();
  SetErrorBox(true);
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(16, "( вызов SetMenuVars )"_cp866); }), 20);
  ExpectFrame(9);
  EXPECT_EQ(Row(22, 59, 6), "        Неизвестная ошибка !!!        ");
  EXPECT_EQ(Row(22, 59, 7), "        ( вызов SetMenuVars )         ");
  ExpectHint();
  EXPECT_TRUE(MatchesGoldenText(GoldenPath("error_box_unknown_class"), Dump()));
}

// Keys other than Enter, extended ones included, leave the box on the screen.
TEST_F(ErrorBoxTest, OnlyEnterEndsTheBox) {
  SetErrorBox(true);
  TypeKeys("<Esc><Up><Down><Left><Right><Home><F1>ab<Bksp>д<Space><Tab><Ctrl-Y>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }),
            platform::kExitNoMoreKeys);
  ExpectHint();

  Start(platform::Adapter::kVga);
  SetErrorBox(true);
  TypeKeys("<Esc><Up><Down>xyz<Del><Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }), 20);
  EXPECT_TRUE(KeyboardEmpty());
}

// Ctrl-Break in the box ends the program at once with 255, before the Enter behind it.
TEST_F(ErrorBoxTest, CtrlBreakInTheBoxEndsWith255) {
  SetErrorBox(true);
  TypeKeys("<Esc><Ctrl-Break><Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }), 255);
  EXPECT_TRUE(machine_->keyboard().BufferEmpty());
  EXPECT_EQ(machine_->keyboard().pending(), 1u);
  ExpectHint();
}

// Before it draws, the box makes sure three saved states are free.
TEST_F(ErrorBoxTest, MakesRoomOnTheStateStackFirst) {
  const struct {
    int depth;
    int capacity_after;
  } cases[] = {{0, 10}, {7, 10}, {8, 11}, {10, 13}};
  for (const auto& c : cases) {
    Start(platform::Adapter::kVga);
    for (int i = 0; i < c.depth; ++i) PushScreenState();
    SetErrorBox(true);
    TypeKeys("<Enter>");
    EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }), 20);
    EXPECT_EQ(StateStackCapacity(), c.capacity_after) << c.depth;
    EXPECT_EQ(StateStackDepth(), c.depth);
    ExpectHint();
  }
}

// A failure while the box is drawn (here a screen too narrow for it) ends in the fatal message.
TEST_F(ErrorBoxTest, AFailureWhileTheBoxIsDrawnIsFatal) {
  SetMaxCoords(30, 30);
  SetErrorBox(true);
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }), 20);
  EXPECT_THAT(ConsoleScreen(), HasSubstr("Ошибка !!! Зацикливание процедуры RegisterError !"));
}

// The fatal message from the graphics screen: text mode 3, and since the 80x30 screen does not
// fit it, the message starts at the top where the mode switch left the cursor.
TEST_F(ErrorBoxTest, FatalMessageSwitchesToTextMode) {
  BusyScreen();
  TypeKeys("<F1>");  // any key, an extended one too
  EXPECT_EQ(ExitCodeOf([] { FatalError("Не хватает памяти под системный стек"_cp866); }), 20);
  EXPECT_EQ(platform::BiosVideoMode(), 3);
  EXPECT_EQ(TextRow(1, 80, 1), std::string(80, ' '));
  EXPECT_EQ(TextRow(1, 48, 3), "Ошибка !!! Не хватает памяти под системный стек ");
  EXPECT_EQ(TextRow(1, 23, 4), "Нажмите любую клавишу. ");
  EXPECT_EQ(TextAttrAt(1, 3), kBoxColor);
  EXPECT_EQ(TextAttrAt(22, 4), kBoxColor);
  EXPECT_TRUE(KeyboardEmpty());
  EXPECT_TRUE(MatchesGoldenText(GoldenPath("fatal_error"), Dump()));
}

// The library on the text screen of an adapter that is not a VGA: the driver refuses to start
// with the plain message's box, one row taller and without the library lines, drawn by the
// text-mode driver over what DOS left on the screen.
class ErrorBoxOnTextScreen : public ErrorBoxTest {
 protected:
  void SetUp() override {
    platform::MachineConfig config;
    config.adapter = platform::Adapter::kCga;
    Start(config, false);
  }
};

TEST_F(ErrorBoxOnTextScreen, NoVgaBox) {
  platform::ConsoleWrite("C:\\>cd \\TOLVERN"_cp866);
  platform::ConsoleNewLine();
  platform::ConsoleNewLine();
  for (int i = 0; i < 14; ++i) {
    platform::ConsoleWrite(
        "C:\\TOLVERN>dir /w  README.TXT  TOLVERN.EXE  TOLVERN.REP  FONT.BIN"_cp866);
    platform::ConsoleNewLine();
  }
  platform::ConsoleWrite("C:\\TOLVERN>tolvern"_cp866);
  platform::ConsoleNewLine();
  ScreenApi.CharDelay = 5;
  ScreenApi.RowDelay = 5;
  const std::uint64_t start = machine_->clock().NowMs();
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf(InitVgaDriver), 20);
  EXPECT_EQ(machine_->clock().NowMs(), start) << "the box is drawn without delays";
  EXPECT_EQ(platform::BiosVideoMode(), 3);

  EXPECT_EQ(Row(21, 21, 3), "╔");
  EXPECT_EQ(Row(21, 21, 11), "╚");
  EXPECT_EQ(Row(60, 60, 11), "╝");
  EXPECT_EQ(Row(22, 59, 4), std::string(38, ' '));
  EXPECT_EQ(Row(22, 59, 5), "               Ошибка !               ");
  EXPECT_EQ(Row(22, 59, 6), std::string(38, ' '));
  EXPECT_EQ(Row(22, 59, 7), "          Нужен адаптер VGA           ");
  EXPECT_EQ(Row(22, 59, 10), std::string(38, ' '));
  EXPECT_THAT(DrawnScreen(), Not(HasSubstr("библиотеки")));
  EXPECT_EQ(ScreenApi.Driver.GetCharAt(31, 9), 0x11);
  EXPECT_EQ(Row(32, 49, 9), " Нажмите  <Enter> ");
  EXPECT_EQ(ScreenApi.Driver.GetCharAt(50, 9), 0x10);
  EXPECT_EQ(AttrAt(31, 9), kHintFrameColor);
  EXPECT_EQ(AttrAt(33, 9), kBoxColor);
  EXPECT_EQ(AttrAt(22, 10), kBoxColor);
  EXPECT_TRUE(MatchesGoldenText(GoldenPath("error_box_no_vga"), Dump()));
}

// On the 80x25 text screen the fatal message goes to the bottom rows, scrolling what was there.
TEST_F(ErrorBoxOnTextScreen, FatalMessageOnTheTextScreenScrollsAtTheBottom) {
  for (int row = 1; row <= 25; ++row) {
    platform::ConsoleGotoXY(1, static_cast<std::uint8_t>(row));
    platform::ConsoleWrite("строка "_cp866 + NumberText(row));
  }
  TypeKeys("x");
  EXPECT_EQ(ExitCodeOf([] { FatalError("( сообщение )"_cp866); }), 20);
  EXPECT_EQ(platform::BiosVideoMode(), 3);
  EXPECT_EQ(TextRow(1, 9, 1), "строка 4 ");
  EXPECT_EQ(TextRow(1, 9, 22), "строка 25");
  EXPECT_EQ(TextRow(1, 24, 24), "Ошибка !!! ( сообщение )");
  EXPECT_EQ(TextRow(1, 22, 25), "Нажмите любую клавишу.");
  EXPECT_EQ(TextAttrAt(1, 24), kBoxColor);
}

}  // namespace
