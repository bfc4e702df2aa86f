/*
 * Exercises the registry that holds the last error, mostly with the error box off, so that a
 * registered error is recorded and the call returns. Tests register an error, sometimes through a
 * hook that alters it, and then read back class and message. The beep settings are checked against
 * the tones that the machine's speaker logged. The last test boots again without an error box and
 * expects the program to end.
 */
#include "support/error_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/memory.h"
#include "platform/services.h"
#include "platform/speaker.h"
#include "support/sound.h"
#include "tests/common/support_fixture.h"

using namespace base;

namespace {

using namespace vantrel;
using test_support::QuietMachine;
using test_support::U;
using ::testing::HasSubstr;
using ::testing::Not;

using ErrorRegistryQuiet = QuietMachine;

TEST_F(ErrorRegistryQuiet, RecordsAndReturnsWhileTheBoxIsOff) {
  RegisterError(kErrorNoMemory, "( вызов SetMenuVars )"_cp866);
  EXPECT_TRUE(ErrorPending());
  EXPECT_EQ(U(ErrorRegistry.LastErrorMessage), "( вызов SetMenuVars )");
  EXPECT_FALSE(ErrorRegistry.InRegisterError);
  EXPECT_EQ(TakeLastError(), kErrorNoMemory);
  EXPECT_FALSE(ErrorPending());
  // Taking the class also clears it, so a second call finds no error.
  EXPECT_EQ(TakeLastError(), kErrorNone);
  EXPECT_FALSE(GetErrorBox()) << "a recorded error leaves the box setting alone";
}

// There is room for one error only, and no queue: the first is lost if nobody takes it in time.
TEST_F(ErrorRegistryQuiet, LaterErrorReplacesTheEarlier) {
  RegisterError(kErrorBadParameter, "( первая )"_cp866);
  RegisterError(kErrorBadCombination, "( вторая )"_cp866);
  ExpectError(kErrorBadCombination, "( вторая )"_cp866);
}

// 38 is the longest message a caller may pass. One character more ends the program, as the last
// test here shows.
TEST_F(ErrorRegistryQuiet, MessageOfExactly38CharactersIsKeptWhole) {
  const Text message = Text::Repeat(38, 'x');
  RegisterError(kErrorBadParameter, message);
  ExpectError(kErrorBadParameter, message);
}

TEST_F(ErrorRegistryQuiet, ClearErrorStateDropsClassAndHookOnly) {
  ErrorRegistry.ErrorHook = [](ErrorClass&, Text&) {};
  RegisterError(kErrorBadParameter, "( вызов X )"_cp866);
  ClearErrorState();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ErrorRegistry.ErrorHook, nullptr);
  EXPECT_FALSE(GetErrorBox());
  // The message outlives the class, so text alone does not mean that an error is pending.
  EXPECT_EQ(U(ErrorRegistry.LastErrorMessage), "( вызов X )");
}

TEST_F(ErrorRegistryQuiet, HookMayChangeClassAndMessage) {
  // The hook gets references and runs before the error is stored, so what it writes is what the
  // caller later reads.
  ErrorRegistry.ErrorHook = [](ErrorClass& error_class, Text& message) {
    EXPECT_EQ(error_class, kErrorBadParameter);
    EXPECT_EQ(U(message), "( вызов Print )");
    error_class = 15;
    message = "( изменено )"_cp866;
  };
  RegisterError(kErrorBadParameter, "( вызов Print )"_cp866);
  ExpectError(kErrorUnclassified, "( изменено )"_cp866);
}

TEST_F(ErrorRegistryQuiet, MessageLengthenedByTheHookIsCut) {
  // A message made too long by the hook is shortened from 60 to 38 characters, whereas the same
  // fault in a caller's own message is fatal.
  ErrorRegistry.ErrorHook = [](ErrorClass&, Text& message) { message = Text::Repeat(60, 'y'); };
  RegisterError(kErrorBadParameter, "( вызов Print )"_cp866);
  ExpectError(kErrorBadParameter, Text::Repeat(38, 'y'));
}

TEST_F(ErrorRegistryQuiet, ClassTexts) {
  const struct {
    ErrorClass error_class;
    Text text;
  } cases[] = {
      {0, ""_cp866},
      {1, "Ошибка в координатах"_cp866},
      {2, "Задан неправильный цвет"_cp866},
      {3, "Строка - параметр слишком длинна"_cp866},
      {4, "Неправильный параметр"_cp866},
      {5, "Не хватает памяти"_cp866},
      {6, "Нельзя выполнить операцию"_cp866},
      {7, "Недопустимое сочетание параметров"_cp866},
      {8, "Слишком много окон на экране"_cp866},
      {9, "Запрос области памяти больше 64K"_cp866},
      {10, "Корректная работа невозможна"_cp866},
      {11, ""_cp866},
      {12, "Внутренняя ошибка"_cp866},
      {13, "Переполнение системного стека"_cp866},
      {14, "Системный стек оказался пустым"_cp866},
      {15, "Несистематизируемая ошибка"_cp866},
      {16, "Неизвестная ошибка !!!"_cp866},
      {65535, "Неизвестная ошибка !!!"_cp866},
  };
  // Class 11 has no text, like class 0. 16 and 65535 both get the text for unknown classes.
  for (const auto& c : cases) {
    EXPECT_EQ(U(ErrorClassText(c.error_class)), U(c.text)) << c.error_class;
    EXPECT_LE(ErrorClassText(c.error_class).size(), kMaxErrorMessage);
  }
}

TEST_F(ErrorRegistryQuiet, SettingsReadBack) {
  SetErrorBox(true);
  EXPECT_TRUE(GetErrorBox());
  SetErrorBox(false);
  EXPECT_FALSE(GetErrorBox());
  SetErrorColor(31);
  EXPECT_EQ(GetErrorColor(), 31);
}

TEST_F(ErrorRegistryQuiet, InitialiserResetsTheRegistry) {
  RegisterError(kErrorBadParameter, "( вызов X )"_cp866);
  ErrorRegistry.ErrorHook = [](ErrorClass&, Text&) {};
  SetErrorColor(31);
  InitErrorRegistry();
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(ErrorRegistry.LastErrorMessage.empty());
  EXPECT_TRUE(GetErrorBox());
  EXPECT_EQ(ErrorRegistry.ErrorHook, nullptr);
  // 79 is 0x4F: background 4, red, and foreground 15, white.
  EXPECT_EQ(GetErrorColor(), 79) << "white on red on a colour mode";

  machine_->memory().Poke(0x449, 7);  // the BIOS's video mode byte: monochrome text
  // The colour is chosen when the registry is initialised, so the new video mode counts only after
  // another call.
  InitErrorRegistry();
  EXPECT_EQ(GetErrorColor(), 112);
}

TEST_F(ErrorRegistryQuiet, BeepSoundsItsToneForItsDuration) {
  // Moves the clock off zero, so that the start times below are real readings.
  machine_->clock().Delay(1000);
  sound::Beep();
  ErrorRegistry.BeepFrequency = 880;
  ErrorRegistry.BeepDuration = 50;
  sound::Beep();
  // Puts back the 500 Hz and 200 ms that the first beep used, as the registry is global.
  ErrorRegistry.BeepFrequency = 500;
  ErrorRegistry.BeepDuration = 200;

  const auto& tones = machine_->speaker().tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].start_ms, 1000u);
  EXPECT_EQ(tones[0].hz, 500);
  EXPECT_EQ(tones[0].duration_ms, 200u);
  EXPECT_EQ(tones[1].start_ms, 1200u);
  EXPECT_EQ(tones[1].hz, 880);
  EXPECT_EQ(tones[1].duration_ms, 50u);
  EXPECT_FALSE(machine_->speaker().sounding());
  // Each beep lasts its full time before it returns: 1000 + 200 + 50 = 1250.
  EXPECT_EQ(machine_->clock().NowMs(), 1250u);
}

TEST_F(ErrorRegistryQuiet, DelayAndToneGoStraightToTheMachine) {
  sound::SpeakerTone(1000);
  sound::DelayMs(30);
  sound::SpeakerTone(18);  // too low: the speaker goes on as it was
  sound::DelayMs(20);
  sound::SpeakerOff();
  ASSERT_EQ(machine_->speaker().tones().size(), 1u);
  EXPECT_EQ(machine_->speaker().tones()[0].hz, 1000);
  // One tone of 30 + 20 ms: the refused frequency neither ended it nor began another.
  EXPECT_EQ(machine_->speaker().tones()[0].duration_ms, 50u);
}

// Started without the error box unit above it, the registry still ends the program with 20 on
// its two ways out, drawing nothing and leaving the key that a box would have read.
TEST_F(ErrorRegistryQuiet, WithoutTheErrorBoxUnitTheWaysOutEndWith20AndShowNothing) {
  const struct {
    const char* name;
    void (*way_out)();
  } cases[] = {
      {"the box", [] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }},
      {"an overlong message", [] { RegisterError(kErrorBadParameter, Text::Repeat(39, 'x')); }},
      {"an internal error", [] { RegisterError(kErrorInternal, Text{}); }},
      {"the fatal message", [] { FatalError("( сообщение )"_cp866); }},
  };
  for (const auto& c : cases) {
    // Each way out ends the program, so every case starts from a newly booted machine.
    Boot();
    InitMemoryBlocks();
    // This switches the error box on, so the first case does try to show a box rather than just
    // record the error.
    InitErrorRegistry();
    ASSERT_EQ(ErrorRegistry.ShowErrorBoxProc, nullptr);
    ASSERT_EQ(ErrorRegistry.FatalErrorProc, nullptr);
    const std::uint8_t mode = platform::BiosVideoMode();
    const std::string screen = ConsoleScreen();
    TypeKeys("<Enter>");
    EXPECT_EQ(ExitCodeOf(c.way_out), 20) << c.name;
    EXPECT_EQ(platform::BiosVideoMode(), mode) << c.name;
    EXPECT_EQ(ConsoleScreen(), screen) << c.name;
    // The key may still be waiting to arrive or already be in the buffer. It counts as read only
    // when it is in neither place.
    EXPECT_FALSE(machine().keyboard().BufferEmpty() && machine().keyboard().pending() == 0)
        << c.name << ": a key was read";
  }
}

}  // namespace
