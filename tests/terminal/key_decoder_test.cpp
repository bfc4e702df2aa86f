#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
// Keys print as {character,scan} in failures.
void PrintTo(const KeyStroke& key, std::ostream* out) {
  *out << "{" << int(key.character) << "," << int(key.scan) << (key.ctrl_break ? ",break" : "")
       << "}";
}
}  // namespace platform

namespace {

using platform::KeyDecoder;
using platform::KeyStroke;
using Keys = std::vector<KeyStroke>;

constexpr KeyStroke kEsc{0x1B, 0x01};
constexpr KeyStroke kEnter{0x0D, 0x1C};
constexpr KeyStroke kUp{0, 0x48}, kDown{0, 0x50}, kLeft{0, 0x4B}, kRight{0, 0x4D};
constexpr KeyStroke kHome{0, 0x47}, kEnd{0, 0x4F}, kPgUp{0, 0x49}, kPgDn{0, 0x51};
constexpr KeyStroke kIns{0, 0x52}, kDel{0, 0x53};
constexpr KeyStroke F(int n) {
  return {0, static_cast<std::uint8_t>(0x3A + n)};
}

// Every chunk fed in turn, then the pause after typing (a waiting Esc becomes the key).
Keys Decode(const std::vector<std::string>& chunks) {
  KeyDecoder decoder;
  Keys keys;
  for (const std::string& chunk : chunks) decoder.Feed(chunk, keys);
  decoder.Timeout(keys);
  return keys;
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Cursor keys: normal and application mode, VT220, rxvt, Linux console.
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"application cursor arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"xterm Home End", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"VT220 Home End", "\x1b[1~\x1b[4~", {kHome, kEnd}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {kHome, kEnd}},
      {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
      {"VT220 F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F(1), F(2), F(3), F(4), F(5)}},
      {"Linux console F1-F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {F(1), F(2), F(3), F(4), F(5)}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F(6), F(7), F(8), F(9), F(10)}},
      // Shift: the BIOS gives the same scan code for the editing keys, other ones for F1-F10.
      {"xterm Shift", "\x1b[1;2A\x1b[3;2~\x1b[1;2P\x1b[15;2~", {kUp, kDel, {0, 0x54}, {0, 0x58}}},
      {"rxvt Shift", "\x1b[a\x1b[d\x1b[2$\x1b[21$", {kUp, kLeft, kIns, {0, 0x5D}}},
      {"Shift+Tab", "\x1b[Z", {{0, 0x0F}}},
      {"Ctrl and Alt chords are dropped", "\x1b[1;5A\x1b[3;3~\x1b[5^\x1b[6@\x1bOa\x1b[1;5P", {}},
      // The keypad in application mode.
      {"keypad digits",
       "\x1bOp\x1bOq\x1bOu\x1bOy",
       {{'0', 0x52}, {'1', 0x4F}, {'5', 0x4C}, {'9', 0x49}}},
      {"keypad operators",
       "\x1bOM\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo",
       {kEnter, {'*', 0x37}, {'+', 0x4E}, {'-', 0x4A}, {'.', 0x53}, {'/', 0x35}}},
      // Control characters.
      {"Enter Tab Backspace", "\r\t\x7f\x08", {kEnter, {0x09, 0x0F}, {0x08, 0x0E}, {0x08, 0x0E}}},
      {"Ctrl+Y and Ctrl+A", "\x19\x01", {{0x19, 0x15}, {0x01, 0x1E}}},
      {"Ctrl+C is Ctrl-Break", "\x03", {{0, 0, true}}},
      {"line feed is Ctrl+Enter", "\n", {{0x0A, 0x1C}}},
      // Text: US scan codes; Cyrillic in code page 866 on the keys of the Russian layout.
      {"letters",
       "aA1! ~/\\",
       {{'a', 0x1E},
        {'A', 0x1E},
        {'1', 0x02},
        {'!', 0x02},
        {' ', 0x39},
        {'~', 0x29},
        {'/', 0x35},
        {'\\', 0x2B}}},
      {"Cyrillic",
       "йЙяюжёЁ",
       {{0xA9, 0x10},
        {0x89, 0x10},
        {0xEF, 0x2C},
        {0xEE, 0x34},
        {0xA6, 0x27},
        {0xF1, 0x29},
        {0xF0, 0x29}}},
      // № is Shift+3 of the Russian layout; the box pieces are on no key.
      {"other code page 866 characters", "№═", {{0xFC, 0x04}, {0xCD, 0}}},
      {"characters without a code are dropped", "€a😀", {{'a', 0x1E}}},
      // Esc alone, twice, before a sequence, and Alt chords.
      {"lone Esc", "\x1b", {kEsc}},
      {"two Escs", "\x1b\x1b", {kEsc, kEsc}},
      {"Esc before an arrow", "\x1b\x1b[A", {kEsc, kUp}},
      {"Esc before Enter", "\x1b\r", {kEsc, kEnter}},
      {"Alt chords are dropped",
       "\x1bx\x1bй"
       "b",
       {{'b', 0x30}}},
      // Unknown and broken input is dropped, never typed.
      {"unknown CSI",
       "\x1b[99~\x1b[?1;2c\x1b[<0;10;5M\x1b[27;5;9~\x1b[97u\x1b[I"
       "a",
       {{'a', 0x1E}}},
      {"overlong CSI", "\x1b[" + std::string(100, '1') + "Ax", {{'x', 0x2D}}},
      {"CSI broken off by a control code", "\x1b[1\r", {kEnter}},
      {"CSI unfinished at the pause", "\x1b[1;", {}},
      {"invalid UTF-8",
       "\xff\xc0\xaf\xe0\x80\xaf\xed\xa0\x80"
       "a",
       {{'a', 0x1E}}},
      {"broken UTF-8",
       "\xd0"
       "a",
       {{'a', 0x1E}}},
      // Bracketed paste: its text typed, its line ends Enter, nothing else obeyed.
      {"paste",
       "\x1b[200~ab\r\nc\nd\r\re\x1b[201~",
       {{'a', 0x1E},
        {'b', 0x30},
        kEnter,
        {'c', 0x2E},
        kEnter,
        {'d', 0x20},
        kEnter,
        kEnter,
        {'e', 0x12}}},
      {"paste keeps tabs, drops controls and keys",
       "\x1b[200~\t\x03\x7f\x1b[A\x1b\x1bx\x1b[201~",
       {{0x09, 0x0F}}},
      {"keys after a paste", "\x1b[200~я\x1b[201~\x1b[A\x03", {{0xEF, 0x2C}, kUp, {0, 0, true}}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesEveryFormWholeAndSplitAtEveryByte) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode({c.bytes}), c.keys);
    for (std::size_t at = 1; at < c.bytes.size(); ++at) {
      SCOPED_TRACE("split at " + std::to_string(at));
      ASSERT_EQ(Decode({c.bytes.substr(0, at), c.bytes.substr(at)}), c.keys);
    }
    std::vector<std::string> bytes;
    for (const char b : c.bytes) bytes.emplace_back(1, b);
    EXPECT_EQ(Decode(bytes), c.keys) << "byte by byte";
  }
}

TEST(KeyDecoder, FinishedKeysNeedNoTimeout) {
  for (const Case& c : Cases()) {
    if (c.bytes.back() == '\x1b' || std::string(c.what).find("unfinished") != std::string::npos)
      continue;
    SCOPED_TRACE(c.what);
    KeyDecoder decoder;
    Keys keys;
    decoder.Feed(c.bytes, keys);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(KeyDecoder, AnEscWaitsForTheTimeoutThatTellsItFromASequence) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(keys, Keys{});
  decoder.Feed("[", keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("B", keys);
  EXPECT_EQ(keys, Keys{kDown});

  // The pause came between Esc and the rest: Esc, then the rest as typed.
  keys.clear();
  decoder.Feed("\x1b", keys);
  decoder.Timeout(keys);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("[A", keys);
  EXPECT_EQ(keys, (Keys{kEsc, {'[', 0x1A}, {'A', 0x1E}}));

  // A half sequence at the pause is dropped, and what follows is typed.
  keys.clear();
  decoder.Feed("\x1b[1;", keys);
  decoder.Timeout(keys);
  decoder.Feed("z", keys);
  EXPECT_EQ(keys, (Keys{{'z', 0x2C}}));
}

TEST(KeyDecoder, AUtf8CharacterSplitAcrossReadsWaitsForItsLastByte) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\xd1", keys);  // я is D1 8F
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(keys, Keys{});
  decoder.Feed("\x8f", keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, (Keys{{0xEF, 0x2C}}));
}

TEST(KeyDecoder, KnowsWhenItIsInsideAPaste) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b[200~x", keys);
  EXPECT_TRUE(decoder.in_paste());
  decoder.Feed("\x1b", keys);
  decoder.Timeout(keys);  // an Esc in pasted text is no key
  decoder.Feed("\x1b[201~", keys);
  EXPECT_FALSE(decoder.in_paste());
  EXPECT_EQ(keys, (Keys{{'x', 0x2D}}));
}

}  // namespace
