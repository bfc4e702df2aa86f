// The screen units' ways out with the error box of this layer started: the box drawn over what
// the screen shows (or the fatal message on the console), ended by a typed key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "platform/program.h"
#include "screen/screen_api.h"
#include "screen/state_stack.h"
#include "screen/vga_driver.h"
#include "support/error_registry.h"
#include "tests/common/screen_fixture.h"
#include "tests/common/ui_test.h"
#include "tests/common/vga_fixture.h"

using namespace base;

namespace {

using namespace vantrel;
using platform::Adapter;

class ScreenApiTest : public screen_test::ScreenMachine {
 protected:
  ScreenApiTest() : ScreenMachine(test_support::UiLayerUnits()) {}
};

class StateStackTest : public screen_test::ScreenMachine {
 protected:
  StateStackTest() : ScreenMachine(test_support::UiLayerUnits()) {}
};

TEST_F(ScreenApiTest, AFailureWithTheErrorBoxOnEndsTheProgramWithCode20) {
  SetErrorBox(true);
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { Print("abc"_cp866, 79, 1, 7); }), 20);
  EXPECT_THAT(DrawnScreen(), ::testing::HasSubstr("( вызов Print )"));
}

// Classes 13 and 14 always end the program, whatever the error box setting. The box of a full
// stack can still be drawn: it makes room for its own saved states first.
TEST_F(StateStackTest, OverflowAndUnderflowEndTheProgram) {
  SetErrorBox(false);
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] {
              for (int i = 0; i < 11; ++i) PushScreenState();
            }),
            20);
  EXPECT_THAT(DrawnScreen(), ::testing::HasSubstr("Переполнение системного стека"));
  EXPECT_EQ(StateStackDepth(), 10);
  EXPECT_EQ(StateStackCapacity(), 13);
  Start(platform::MachineConfig{});
  SetErrorBox(false);
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf(PopScreenState), 20);
  EXPECT_THAT(DrawnScreen(), ::testing::HasSubstr("Системный стек оказался пустым"));
  EXPECT_EQ(StateStackCapacity(), 10);
}

TEST_F(StateStackTest, NoMemoryForTheStackAtStartUpIsFatal) {
  platform::MachineConfig small;
  small.heap_bytes = sizeof(ScreenState) * 5;  // room for fewer than ten saved states
  Boot(small);
  TypeKeys("x");
  EXPECT_EQ(ExitCodeOf([this] { StartUpTo(InitErrorRegistry); }), 20);
  EXPECT_THAT(ConsoleScreen(), ::testing::HasSubstr("Не хватает памяти под системный стек"));
}

struct NoVgaCase {
  const char* name;
  Adapter adapter;
  bool monochrome_card_active = false;  // beside the adapter
};

class VgaDriverWithoutVgaDeathTest : public vga_test::VgaScreen,
                                     public ::testing::WithParamInterface<NoVgaCase> {
 protected:
  VgaDriverWithoutVgaDeathTest() : VgaScreen(test_support::UiLayerUnits()) {}

  void SetUp() override {
    platform::MachineConfig config;
    config.adapter = GetParam().adapter;
    if (GetParam().monochrome_card_active) {
      config.has_second_adapter = true;
      config.second_adapter = Adapter::kMda;
      config.second_adapter_active = true;
    }
    Start(config, false);
  }
};

// Also when a VGA is present but another display is the active one. The initialiser switches
// the box on itself, so the refusal ends the program even when the box was off before; the
// box is shown through the text-mode driver, on the text screen.
TEST_P(VgaDriverWithoutVgaDeathTest, RefusesToStartThroughTheErrorBox) {
  SetErrorBox(false);
  TypeKeys("<Enter>");
  EXPECT_EQ(platform::RunProgram(InitVgaDriver), 20);
  // The plain message's box: no library lines, the message alone.
  EXPECT_THAT(DrawnScreen(), ::testing::HasSubstr("Ошибка !"));
  EXPECT_THAT(DrawnScreen(), ::testing::HasSubstr("Нужен адаптер VGA"));
  EXPECT_THAT(DrawnScreen(), ::testing::Not(::testing::HasSubstr("Ошибка при вызове")));
  EXPECT_EQ(ErrorRegistry.LastErrorMessage, "Нужен адаптер VGA"_cp866);
  EXPECT_EQ(ScreenApi.Driver.GetCharAt, TextModeDriver.GetCharAt);
  EXPECT_TRUE(platform::BiosVideoMode() == 3 || platform::BiosVideoMode() == 7)
      << int{platform::BiosVideoMode()};
  EXPECT_EQ(GetMaxRows(), 25);
}

INSTANTIATE_TEST_SUITE_P(OtherAdapters, VgaDriverWithoutVgaDeathTest,
                         ::testing::Values(NoVgaCase{"mcga", Adapter::kMcga},
                                           NoVgaCase{"ega", Adapter::kEga},
                                           NoVgaCase{"cga", Adapter::kCga},
                                           NoVgaCase{"mda", Adapter::kMda},
                                           NoVgaCase{"hercules", Adapter::kHercules},
                                           NoVgaCase{"vga_beside_active_mda", Adapter::kVga, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
