#include "ui/keyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/keyboard/keyboard_device.h"
#include "tests/common/ui_test.h"

using namespace base;

namespace {

using namespace vantrel;
using test_support::UiTest;

// The library started as at start-up on the 80x25 text screen, errors recorded.
class KeyboardLayer : public UiTest {
 protected:
  void SetUp() override {
    Boot();
    StartUpTo(InitErrorRegistry);
    SetErrorBox(false);
  }

  bool KeyboardEmpty() {
    return machine().keyboard().BufferEmpty() && machine().keyboard().pending() == 0;
  }
};

KeySet Characters(std::initializer_list<std::uint8_t> members) {
  KeySet set;
  for (const std::uint8_t n : members) set.Add(n);
  return set;
}

TEST_F(KeyboardLayer, GetKeyFoldsEveryKeyIntoOneCodeSpace) {
  TypeKeys("a<Home><Up><PgUp><Left><Right><End><Down><PgDn><Del>Я<Bksp><Enter><Ctrl-Y><Esc><F1>");
  const std::vector<KeyCode> expected = {
      'a',      kKeyHome, kKeyUp, kKeyPgUp,      kKeyLeft,  kKeyRight, kKeyEnd, kKeyDown,
      kKeyPgDn, kKeyDel,  0x9F,   kKeyBackspace, kKeyEnter, kKeyCtrlY, kKeyEsc, 1059};
  std::vector<KeyCode> read;
  for (std::size_t i = 0; i < expected.size(); ++i) read.push_back(Keyboard.GetKeyProc());
  EXPECT_EQ(read, expected);
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), platform::kExitNoMoreKeys);
}

TEST_F(KeyboardLayer, KeyPressedLeavesTheKeyForGetKey) {
  EXPECT_FALSE(KeyPressed());
  TypeKeys("<Up>");
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(Keyboard.KeyPressedProc());
  EXPECT_EQ(GetKey(), kKeyUp);
  EXPECT_FALSE(KeyPressed());
}

// Letters match in either case and come back as typed; every other key is consumed.
TEST_F(KeyboardLayer, ReadKeyFromACharacterSet) {
  const KeySet yes_no = Characters({'y', 'n'});
  TypeKeys("<Up>a<Esc><Enter>Y<Down>1y");
  EXPECT_EQ(ReadKeyFrom(yes_no, KeySet{}), 'Y');
  EXPECT_EQ(ReadKeyFrom(yes_no, KeySet{}), 'y');
  EXPECT_TRUE(KeyboardEmpty());

  TypeKeys("дД");
  const KeySet de = Characters({0xA4});  // д
  EXPECT_EQ(ReadKeyFrom(de, KeySet{}), 0xA4);
  EXPECT_EQ(ReadKeyFrom(de, KeySet{}), 0x84);
  const KeySet capital_de = Characters({0x84});  // Д
  TypeKeys("aд");
  EXPECT_EQ(ReadKeyFrom(capital_de, KeySet{}), 0xA4);
  ExpectNoError();
}

// Extended keys are tested against the scan codes only, characters against the characters only.
TEST_F(KeyboardLayer, ReadKeyFromAnExtendedKeySet) {
  const KeySet up = Characters({ScanOf(kKeyUp)});
  TypeKeys("H<Down>\t<Up>");  // 'H' is 72, Up's scan code
  EXPECT_EQ(ReadKeyFrom(KeySet{}, up), kKeyUp);
  EXPECT_TRUE(KeyboardEmpty());
  TypeKeys("<Up>H");
  EXPECT_EQ(ReadKeyFrom(up, KeySet{}), 'H');
  ExpectNoError();
}

TEST_F(KeyboardLayer, ReadKeyFromTwoSetsWithOnlyMemberZeroReadsNothing) {
  TypeKeys("a");
  EXPECT_EQ(ReadKeyFrom(Characters({0}), Characters({0})), 0);
  ExpectError(kErrorBadParameter, "( пустое множество клавиш )"_cp866);
  WaitKeyFrom(KeySet{}, KeySet{});
  ExpectError(kErrorBadParameter, "( пустое множество клавиш )"_cp866);
  EXPECT_EQ(GetKey(), 'a') << "no key was read";
}

// Whatever the slot delivers: 0, codes between the two ranges and codes above them never match,
// not even a set holding member 0.
TEST_F(KeyboardLayer, ReadKeyFromReadsThroughTheSlotAndSkipsCodesNoKeyHas) {
  static std::vector<KeyCode> codes;
  codes = {0, 1000, 256, 999, 1256, 65535, 1072};
  Keyboard.GetKeyProc = [] {
    const KeyCode next = codes.front();
    codes.erase(codes.begin());
    return next;
  };
  KeySet everything;
  for (int n = 0; n <= 255; ++n) everything.Add(static_cast<std::uint8_t>(n));
  EXPECT_EQ(ReadKeyFrom(everything, everything), kKeyUp);
  EXPECT_TRUE(codes.empty());
}

TEST_F(KeyboardLayer, WaitAnyKeyTakesOneKeyOfAnyKind) {
  TypeKeys("<F1>x<Ctrl-Y>");
  WaitAnyKey();
  EXPECT_EQ(GetKey(), 'x');
  WaitAnyKey();
  EXPECT_TRUE(KeyboardEmpty());
}

TEST_F(KeyboardLayer, ScanOfAnExtendedKey) {
  EXPECT_EQ(ScanOf(1001), 1);
  EXPECT_EQ(ScanOf(kKeyUp), 72);
  EXPECT_EQ(ScanOf(1255), 255);
  ExpectNoError();
  for (const KeyCode bad :
       {KeyCode{0}, KeyCode{'a'}, KeyCode{1000}, KeyCode{1256}, KeyCode{65535}}) {
    EXPECT_EQ(ScanOf(bad), 0) << bad;
    ExpectError(kErrorBadParameter, "( такой клавиши нет )"_cp866);
  }
}

// Ctrl-Break after the keys typed before it: they are read, then the next read ends the program
// with 255, writing "^C" on the text console and leaving the buffer empty.
TEST_F(KeyboardLayer, CtrlBreakEndsTheProgramAtTheNextRead) {
  platform::ConsoleGotoXY(1, 5);
  TypeKeys("ab<Ctrl-Break>");
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 255);
  EXPECT_THAT(ConsoleScreen(), ::testing::HasSubstr("\n^C   "));
  EXPECT_TRUE(KeyboardEmpty());
}

TEST_F(KeyboardLayer, InitKeyboardClearsTheErrorStateAndFillsTheSlots) {
  Keyboard = {};
  ErrorRegistry.ErrorHook = [](ErrorClass&, Text&) {};
  RegisterError(kErrorBadParameter, "( вызов X )"_cp866);
  SetErrorBox(false);
  InitKeyboard();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(ErrorRegistry.ErrorHook, nullptr);
  EXPECT_TRUE(GetErrorBox());
  EXPECT_EQ(Keyboard.GetKeyProc, &GetKey);
  EXPECT_EQ(Keyboard.KeyPressedProc, &KeyPressed);
}

}  // namespace
