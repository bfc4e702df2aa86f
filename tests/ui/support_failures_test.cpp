// The support units' ways out with the error box of this layer started: a failure shows the
// box (or the fatal message on the console) and ends the program once a key is typed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/cp866.h"
#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"
#include "tests/common/ui_test.h"

using namespace base;

namespace {

using namespace vantrel;
using test_support::EndingMachine;
using test_support::U;
using ::testing::HasSubstr;
using ::testing::Not;

using ErrorRegistryEnding = EndingMachine;

// The program-ending paths end the run in-process: the box on the screen, the fatal message on
// the console, each ended by a typed key.

TEST_F(ErrorRegistryEnding, BoxEndsTheProgramWithCode20) {
  // The key is queued before the run because the call under test waits for it, and the test
  // regains control only once the program has ended.
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorNoMemory, "( вызов GetMemory )"_cp866); }), 20);
  EXPECT_THAT(DrawnScreen(), HasSubstr("Ошибка при вызове"));
  EXPECT_THAT(DrawnScreen(), HasSubstr("Не хватает памяти"));
  EXPECT_THAT(DrawnScreen(), HasSubstr("( вызов GetMemory )"));
}

// With kErrorPlainMessage the box carries only its general heading and the caller's own text. The
// negative check matters here, since the other two would still pass if a class text were added.
TEST_F(ErrorRegistryEnding, PlainMessageClassShowsNoClassText) {
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorPlainMessage, "( нет файла )"_cp866); }), 20);
  EXPECT_THAT(DrawnScreen(), HasSubstr("Ошибка !"));
  EXPECT_THAT(DrawnScreen(), HasSubstr("( нет файла )"));
  EXPECT_THAT(DrawnScreen(), Not(HasSubstr("Ошибка при вызове")));
}

// Both ways of hiding an error are set up first, a switched-off box and a hook that rewrites the
// class. A 39-character message must get past both: the box appears with its own class and text,
// and the class chosen by the hook never shows.
TEST_F(ErrorRegistryEnding, OverlongMessageEndsWithTheClass3BoxEvenWhenQuiet) {
  SetErrorBox(false);
  ErrorRegistry.ErrorHook = [](ErrorClass& error_class, Text&) {
    error_class = kErrorBadParameter;
  };
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorNoMemory, Text::Repeat(39, 'x')); }), 20);
  EXPECT_THAT(DrawnScreen(), HasSubstr("Строка - параметр слишком длинна"));
  EXPECT_THAT(DrawnScreen(), HasSubstr("( длинное сообщение об ошибке )"));
  EXPECT_THAT(DrawnScreen(), Not(HasSubstr("Неправильный параметр")));
}

TEST_F(ErrorRegistryEnding, InternalAndSystemStackClassesAlwaysEnd) {
  for (const ErrorClass error_class : {kErrorInternal, kErrorStackOverflow, kErrorStackEmpty}) {
    // The previous pass ended the program from inside RegisterError, so each class starts from a
    // registry set up anew, and the quiet setting and the hook are then applied again.
    InitErrorRegistry();
    SetErrorBox(false);
    // A hook would be dropped before it could hide the error.
    ErrorRegistry.ErrorHook = [](ErrorClass& c, Text&) { c = kErrorBadParameter; };
    TypeKeys("<Enter>");
    EXPECT_EQ(ExitCodeOf([&] { RegisterError(error_class, Text()); }), 20) << error_class;
    EXPECT_THAT(DrawnScreen(), HasSubstr(U(ErrorClassText(error_class)))) << error_class;
    EXPECT_THAT(DrawnScreen(), Not(HasSubstr("Неправильный параметр"))) << error_class;
  }
}

// The hook runs while the outer RegisterError is still active, so its own call is a second entry.
// That ends on the console instead of in the box, which is why ConsoleScreen is checked, and
// switching the box off does not silence it.
TEST_F(ErrorRegistryEnding, ReentryThroughTheHookIsFatal) {
  SetErrorBox(false);
  ErrorRegistry.ErrorHook = [](ErrorClass&, Text&) {
    RegisterError(kErrorBadParameter, "( снова )"_cp866);
  };
  TypeKeys("x");
  EXPECT_EQ(ExitCodeOf([] { RegisterError(kErrorBadParameter, "( вызов X )"_cp866); }), 20);
  EXPECT_THAT(ConsoleScreen(), HasSubstr("Ошибка !!! Зацикливание процедуры RegisterError !"));
}

TEST_F(ErrorRegistryEnding, FatalErrorEndsWithCode20) {
  TypeKeys("x");
  EXPECT_EQ(ExitCodeOf([] { FatalError("Не хватает памяти под системный стек"_cp866); }), 20);
  EXPECT_THAT(ConsoleScreen(), HasSubstr("Ошибка !!! Не хватает памяти под системный стек"));
}

using MemoryBlocksEnding = EndingMachine;

TEST_F(MemoryBlocksEnding, BadSizeEndsTheProgramWhileTheBoxIsOn) {
  void* p = nullptr;
  // One Enter for each of the two endings below, the zero size and the pop from an empty stack.
  TypeKeys("<Enter><Enter>");
  EXPECT_EQ(ExitCodeOf([&] { GetMemory(p, 0); }), 20);
  EXPECT_THAT(DrawnScreen(), HasSubstr("Неправильный параметр"));
  EXPECT_THAT(DrawnScreen(), HasSubstr("( вызов GetMemory )"));
  // The first ending left RegisterError midway, so the registry is set up again before a second
  // error is raised.
  InitErrorRegistry();
  DynStack s;
  InitStack(s);
  EXPECT_EQ(ExitCodeOf([&] { PopStack(&p, s); }), 20);
  EXPECT_THAT(DrawnScreen(), HasSubstr("Нельзя выполнить операцию"));
  EXPECT_THAT(DrawnScreen(), HasSubstr("( стек пуст )"));
}

using StringsEnding = EndingMachine;

// The third argument is the N named in the message. Zero is rejected even though the searched text
// does contain the string.
TEST_F(StringsEnding, FailureEndsTheProgramWhileTheBoxIsOn) {
  TypeKeys("<Enter>");
  EXPECT_EQ(ExitCodeOf([] { PosInStr("a"_cp866, "a"_cp866, 0); }), 20);
  EXPECT_THAT(DrawnScreen(), ::testing::HasSubstr("( В вызове PosInStr N равно 0 )"));
}

}  // namespace
