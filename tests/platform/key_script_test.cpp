/*
 * Checks how a UTF-8 key script turns into keystrokes, each made of a character byte, a scan code
 * and a break flag. Two tables drive most of it: scripts that hold exactly one key, and scripts
 * that must be refused with a position and a reason. A refused script yields an error and no keys,
 * while an empty one yields neither. The last test calls the lookups for one character and one
 * name directly, without the parser.
 */
#include "platform/keyboard/key_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::KeyStroke;
using platform::ParseKeyScript;
using ::testing::HasSubstr;

// A zero in either code has a meaning. Character 0 marks a key known by its scan code alone, as
// <Up> with 0x48; scan 0 marks a character that no key of the layouts types, as 0xB0. No row has
// both zero: that pair belongs to Ctrl-Break, which has its own test.
struct KeyCase {
  std::string script;
  std::uint8_t character;
  std::uint8_t scan;
};

// One key each, with the character and scan code a PC BIOS gives for it.
const KeyCase kKeyCases[] = {
    // Named keys.
    {"<Enter>", 0x0D, 0x1C},
    {"<Esc>", 0x1B, 0x01},
    {"<Bksp>", 0x08, 0x0E},
    {"<Tab>", 0x09, 0x0F},
    {"<Space>", 0x20, 0x39},
    {"<Up>", 0, 0x48},
    {"<Down>", 0, 0x50},
    {"<Left>", 0, 0x4B},
    {"<Right>", 0, 0x4D},
    {"<Home>", 0, 0x47},
    {"<End>", 0, 0x4F},
    {"<PgUp>", 0, 0x49},
    {"<PgDn>", 0, 0x51},
    {"<Ins>", 0, 0x52},
    {"<Del>", 0, 0x53},
    {"<F1>", 0, 0x3B},
    {"<F2>", 0, 0x3C},
    {"<F3>", 0, 0x3D},
    {"<F4>", 0, 0x3E},
    {"<F5>", 0, 0x3F},
    {"<F6>", 0, 0x40},
    {"<F7>", 0, 0x41},
    {"<F8>", 0, 0x42},
    {"<F9>", 0, 0x43},
    {"<F10>", 0, 0x44},
    {"<Ctrl-Y>", 0x19, 0x15},
    // Names in any case.
    {"<enter>", 0x0D, 0x1C},
    {"<PGDN>", 0, 0x51},
    {"<ctrl-y>", 0x19, 0x15},
    // US layout: letters in both cases on one key, shifted characters on their key.
    {"a", 0x61, 0x1E},
    {"A", 0x41, 0x1E},
    {"q", 0x71, 0x10},
    {"m", 0x6D, 0x32},
    {"Z", 0x5A, 0x2C},
    {"1", 0x31, 0x02},
    {"!", 0x21, 0x02},
    {"0", 0x30, 0x0B},
    {")", 0x29, 0x0B},
    {"@", 0x40, 0x03},
    {"*", 0x2A, 0x09},
    {"-", 0x2D, 0x0C},
    {"_", 0x5F, 0x0C},
    {"+", 0x2B, 0x0D},
    {" ", 0x20, 0x39},
    {"\t", 0x09, 0x0F},
    {"[", 0x5B, 0x1A},
    {"}", 0x7D, 0x1B},
    {";", 0x3B, 0x27},
    {"\"", 0x22, 0x28},
    {"`", 0x60, 0x29},
    {"~", 0x7E, 0x29},
    {"\\", 0x5C, 0x2B},
    {"|", 0x7C, 0x2B},
    {",", 0x2C, 0x33},
    {"<<", 0x3C, 0x33},
    {">", 0x3E, 0x34},
    {"/", 0x2F, 0x35},
    {"?", 0x3F, 0x35},
    // Cyrillic: code page 866 codes on the keys of the Russian layout.
    {"й", 0xA9, 0x10},
    {"Й", 0x89, 0x10},
    {"ф", 0xE4, 0x1E},
    {"Ф", 0x94, 0x1E},
    {"а", 0xA0, 0x21},
    {"Д", 0x84, 0x26},
    {"ж", 0xA6, 0x27},
    {"э", 0xED, 0x28},
    {"х", 0xE5, 0x1A},
    {"Ъ", 0x9A, 0x1B},
    {"я", 0xEF, 0x2C},
    {"б", 0xA1, 0x33},
    {"Ю", 0x9E, 0x34},
    {"ё", 0xF1, 0x29},
    {"Ё", 0xF0, 0x29},
    {"№", 0xFC, 0x04},
    // Code page 866 characters no key of these layouts gives.
    {"░", 0xB0, 0},
    {"═", 0xCD, 0},
    {"Є", 0xF2, 0},
    {"√", 0xFB, 0},
};

TEST(KeyScript, EveryKeyGivesTheBiosCharacterAndScanCode) {
  for (const KeyCase& c : kKeyCases) {
    const platform::ParsedKeyScript parsed = ParseKeyScript(c.script);
    // The streamed message is evaluated only when the assertion fails, so the error is
    // dereferenced only when there is one.
    ASSERT_FALSE(parsed.error) << c.script << ": " << parsed.error->Describe();
    ASSERT_EQ(parsed.keys.size(), 1u) << c.script;
    EXPECT_EQ(parsed.keys[0], (KeyStroke{c.character, c.scan, false})) << c.script;
  }
}

TEST(KeyScript, CtrlBreakSetsNoCharacterOnlyTheBreak) {
  const platform::ParsedKeyScript parsed = ParseKeyScript("<Ctrl-Break>");
  ASSERT_EQ(parsed.keys.size(), 1u);
  EXPECT_EQ(parsed.keys[0], (KeyStroke{0, 0, true}));
}

TEST(KeyScript, KeysComeInScriptOrderAndLineEndsBetweenThemAreIgnored) {
  // Five keys come out: a, Up, Я (0x9F), < and Enter. In "<<<Enter>" the first two signs are the
  // escape for one literal <, and the third opens the name, so pairs are taken from the left. The
  // CR LF and both lone LFs add nothing.
  const platform::ParsedKeyScript parsed = ParseKeyScript("a<Up>\r\nЯ\n<<<Enter>\n");
  ASSERT_FALSE(parsed.error);
  const std::vector<KeyStroke> expected = {{0x61, 0x1E, false},
                                           {0, 0x48, false},
                                           {0x9F, 0x2C, false},
                                           {0x3C, 0x33, false},
                                           {0x0D, 0x1C, false}};
  EXPECT_EQ(parsed.keys, expected);
  EXPECT_TRUE(ParseKeyScript("").keys.empty());
  EXPECT_TRUE(ParseKeyScript("\n\r\n").keys.empty());
  EXPECT_FALSE(ParseKeyScript("\n\r\n").error);
}

// byte_offset counts from 0 and takes in line ends; key_number counts from 1 and skips them. In
// "a\n\nb<X>" the name opens at byte 4, yet it is key 3, after a and b.
struct BadScript {
  std::string script;
  std::size_t byte_offset;
  std::size_t key_number;
  std::string reason;
};

TEST(KeyScript, BadScriptsAreRefusedWithWhereAndWhy) {
  // An unclosed name is reported at its own <, not where the line end or the next < breaks it off.
  // The row "a\xD0" "b" is written as two literals because b is a hex digit and would otherwise be
  // read as part of the escape.
  const BadScript cases[] = {
      {"ab<Entr>", 2, 3, "unknown key name <Entr>"},
      {"<>", 0, 1, "unknown key name <>"},
      {"<Ctrl-Z>", 0, 1, "unknown key name <Ctrl-Z>"},
      {"<Enter", 0, 1, "unclosed \"<\""},
      {"x<", 1, 2, "unclosed \"<\""},
      {"a<b\nc>", 1, 2, "unclosed \"<\""},
      {"a<b<Enter>", 1, 2, "unclosed \"<\""},
      {"a\n\nb<X>", 4, 3, "unknown key name <X>"},
      {"a€", 1, 2, "character U+20AC has no code page 866 code"},
      {"ä", 0, 1, "character U+00E4 has no code page 866 code"},
      {"ab\xFF", 2, 3, "invalid UTF-8"},
      {"\xD0", 0, 1, "invalid UTF-8"},  // cut short
      {"a\xD0"
       "b",
       1, 2, "invalid UTF-8"},                      // not followed by a continuation byte
      {"\xC0\x80", 0, 1, "invalid UTF-8"},          // overlong
      {"\xED\xA0\x80", 0, 1, "invalid UTF-8"},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 1, "invalid UTF-8"},  // past U+10FFFF
      {"a\x01", 1, 2, "control character 0x01"},
      {"\x1B", 0, 1, "control character 0x1B"},
      {"\x7F", 0, 1, "control character 0x7F"},
  };
  for (const BadScript& c : cases) {
    const platform::ParsedKeyScript parsed = ParseKeyScript(c.script);
    ASSERT_TRUE(parsed.error) << c.script;
    // An error discards the keys already read before it: "ab<Entr>" gives none, not a and b.
    EXPECT_TRUE(parsed.keys.empty()) << c.script;
    EXPECT_EQ(parsed.error->byte_offset, c.byte_offset) << c.script;
    EXPECT_EQ(parsed.error->key_number, c.key_number) << c.script;
    EXPECT_THAT(parsed.error->reason, HasSubstr(c.reason)) << c.script;
  }
  EXPECT_EQ(ParseKeyScript("ab<Entr>").error->Describe(),
            "byte 2 (key 3): unknown key name <Entr>");
}

TEST(KeyScript, CharactersAndNamesOneByOne) {
  EXPECT_EQ(platform::KeyForCharacter(U'Ж'), (KeyStroke{0x86, 0x27, false}));
  // A line end has no key of its own, although the parser lets it pass between keys; Enter has to
  // be written by name.
  EXPECT_FALSE(platform::KeyForCharacter(U'\r'));
  EXPECT_FALSE(platform::KeyForCharacter(U'\x1B'));
  EXPECT_FALSE(platform::KeyForCharacter(U'ß'));
  EXPECT_EQ(platform::NamedKey("DEL"), (KeyStroke{0, 0x53, false}));
  EXPECT_FALSE(platform::NamedKey("Delete"));
}

}  // namespace
