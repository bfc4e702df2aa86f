#include "platform/keyboard/keyboard_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/front_end.h"
#include "platform/keyboard/key_script.h"
#include "platform/program.h"
#include "platform/services.h"
#include "tests/platform/video_test_machine.h"

namespace {

using platform::KeyStroke;

// A front end with keys of its own, counting how often the machine asks it.
class LiveKeys : public platform::FrontEnd {
 public:
  explicit LiveKeys(std::string_view script) {
    for (const KeyStroke& key : platform::ParseKeyScript(script).keys) keys_.push_back(key);
  }
  bool PollKey(KeyStroke& key) override {
    ++polls;
    return Next(key);
  }
  bool WaitKey(KeyStroke& key) override {
    ++waits;
    return Next(key);
  }
  void PassTime(platform::Clock&, std::uint32_t) override {}

  int polls = 0;
  int waits = 0;

 private:
  bool Next(KeyStroke& key) {
    if (keys_.empty()) return false;
    key = keys_.front();
    keys_.pop_front();
    return true;
  }
  std::deque<KeyStroke> keys_;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void Type(std::string_view script) {
    const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script);
    ASSERT_FALSE(parsed.error) << parsed.error->Describe();
    m_.machine().Type(parsed.keys);
  }
  platform::KeyboardDevice& keyboard() { return m_.machine().keyboard(); }
  static std::uint16_t DataAreaWord(std::uint16_t offset) {
    return static_cast<std::uint16_t>(platform::ReadMemoryByte(0x40, offset) |
                                      platform::ReadMemoryByte(0x40, offset + 1) << 8);
  }
  // Reads keys until the program would end; the exit code.
  static int ReadToTheEnd(std::string& read) {
    return platform::RunProgram([&] {
      for (;;) read += static_cast<char>(platform::BiosReadKey());
    });
  }

  video_test::TestMachine m_;
};

TEST_F(KeyboardTest, TheBufferLivesInTheBiosDataArea) {
  EXPECT_EQ(DataAreaWord(0x80), 0x1E);
  EXPECT_EQ(DataAreaWord(0x82), 0x3E);
  EXPECT_EQ(DataAreaWord(0x1A), 0x1E);
  EXPECT_EQ(DataAreaWord(0x1C), 0x1E);
  Type("aB<Up>");
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_EQ(DataAreaWord(0x1A), 0x1E);
  EXPECT_EQ(DataAreaWord(0x1C), 0x24);
  EXPECT_EQ(DataAreaWord(0x1E), 0x1E61);  // character in the low byte, scan code in the high
  EXPECT_EQ(DataAreaWord(0x20), 0x3042);
  EXPECT_EQ(DataAreaWord(0x22), 0x4800);
  EXPECT_EQ(platform::BiosReadKey(), 'a');
  EXPECT_EQ(DataAreaWord(0x1A), 0x20);
}

TEST_F(KeyboardTest, KeyWaitingRemovesNothing) {
  EXPECT_FALSE(platform::BiosKeyWaiting());
  Type("x");
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_EQ(platform::BiosReadKey(), 'x');
  EXPECT_FALSE(platform::BiosKeyWaiting());
}

TEST_F(KeyboardTest, AnExtendedKeyReadsAsZeroThenItsScanCode) {
  Type("<Up>x<F10>");
  EXPECT_EQ(platform::BiosReadKey(), 0);
  EXPECT_EQ(platform::BiosReadKey(), 0x48);
  EXPECT_EQ(platform::BiosReadKey(), 'x');
  EXPECT_EQ(platform::BiosReadKey(), 0);
  EXPECT_EQ(platform::BiosReadKey(), 0x44);
}

// The buffer holds 15 keys; the rest of a script waits and none is lost, also when the ring
// wraps round several times.
TEST_F(KeyboardTest, AScriptLongerThanTheBufferLosesNoKey) {
  const std::string script = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  Type(script);
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_EQ(keyboard().BufferCount(), 15u);
  EXPECT_TRUE(keyboard().BufferFull());
  EXPECT_EQ(keyboard().pending(), script.size() - 15);
  std::string read;
  EXPECT_EQ(ReadToTheEnd(read), platform::kExitNoMoreKeys);
  EXPECT_EQ(read, script);
}

TEST_F(KeyboardTest, WithNoKeyLeftTheRunEndsWith3) {
  std::string read;
  EXPECT_EQ(ReadToTheEnd(read), platform::kExitNoMoreKeys);
  EXPECT_EQ(read, "");
}

// The script comes first; the front end is asked only when it is used up, without waiting
// when the program only looks, with waiting when it reads.
TEST_F(KeyboardTest, LiveKeysComeAfterTheScript) {
  LiveKeys live("yz");
  m_.machine().SetFrontEnd(&live);
  Type("x");
  EXPECT_EQ(platform::BiosReadKey(), 'x');
  EXPECT_EQ(live.polls + live.waits, 0);
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_EQ(live.polls, 1);
  EXPECT_EQ(platform::BiosReadKey(), 'y');
  EXPECT_EQ(platform::BiosReadKey(), 'z');
  EXPECT_EQ(live.waits, 1);
  std::string read;
  EXPECT_EQ(ReadToTheEnd(read), platform::kExitNoMoreKeys);
  m_.machine().SetFrontEnd(nullptr);
}

// A scripted Ctrl-Break is pressed once every key before it has been read, the rest of an
// extended key included; the read after it ends the program with 255 and "^C" on the console.
TEST_F(KeyboardTest, ScriptedCtrlBreakEndsTheReadAfterTheKeysBeforeIt) {
  platform::ConsoleGotoXY(5, 3);
  Type("ab<Up><Ctrl-Break>c");
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_EQ(platform::BiosReadKey(), 'a');
  EXPECT_EQ(platform::BiosReadKey(), 'b');
  EXPECT_EQ(platform::BiosReadKey(), 0);
  EXPECT_FALSE(platform::BiosKeyWaiting());
  EXPECT_FALSE(keyboard().break_flag()) << "pressed before the scan code was read";
  EXPECT_EQ(platform::BiosReadKey(), 0x48);
  EXPECT_EQ(platform::RunProgram([] { platform::BiosReadKey(); }), 255);
  const std::uint8_t* text = platform::TextVideoMemory(false);
  EXPECT_EQ(text[2 * (2 * 80 + 4)], 0x5E);
  EXPECT_EQ(text[2 * (2 * 80 + 5)], 0x43);
  EXPECT_EQ(m_.video().cursor_column(), 0);
  EXPECT_EQ(m_.video().cursor_row(), 3);
  EXPECT_TRUE(keyboard().BufferEmpty());
  EXPECT_FALSE(keyboard().break_flag());
  EXPECT_EQ(keyboard().pending(), 1u);  // what was typed after it is still to come
}

// A live Ctrl-Break takes effect at once: the keys typed ahead are dropped.
TEST_F(KeyboardTest, LiveCtrlBreakEmptiesTheBuffer) {
  LiveKeys live("<Ctrl-Break>");
  m_.machine().SetFrontEnd(&live);
  Type("xy");
  EXPECT_TRUE(platform::BiosKeyWaiting());
  EXPECT_TRUE(keyboard().break_flag());
  EXPECT_EQ(platform::RunProgram([] { platform::BiosReadKey(); }), 255);
  EXPECT_TRUE(keyboard().BufferEmpty());
  EXPECT_EQ(platform::ReadMemoryByte(0x40, 0x71) & 0x80, 0);
  m_.machine().SetFrontEnd(nullptr);
}

// In the graphics mode the console draws nothing; the cursor still moves on.
TEST_F(KeyboardTest, CtrlBreakInGraphicsModeDrawsNothing) {
  platform::BiosSetVideoMode(0x12);
  Type("<Ctrl-Break>");
  EXPECT_EQ(platform::RunProgram([] { platform::BiosReadKey(); }), 255);
  const std::uint8_t* text = platform::TextVideoMemory(false);
  EXPECT_NE(text[0], 0x5E);
  EXPECT_EQ(m_.video().cursor_row(), 1);
}

TEST_F(KeyboardTest, AFullBufferDropsALiveKeyAsTheBiosDoes) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard().Press(KeyStroke{'k', 0x25, false}));
  EXPECT_FALSE(keyboard().Press(KeyStroke{'l', 0x26, false}));
  EXPECT_EQ(keyboard().BufferCount(), 15u);
}

}  // namespace
