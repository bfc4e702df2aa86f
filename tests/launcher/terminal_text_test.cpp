// Messages fit for a terminal: what could be read as a control sequence is shown as '?'.
#include "launcher/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using launcher::ShownOnTerminal;

// A well-formed C1 control character is replaced as a whole, so the two bytes C2 9B give one '?'.
// In a malformed sequence each byte gets its own: the surrogate ED A0 80 gives three.
TEST(TerminalText, ControlCharactersAndBrokenUtf8AreShownAsQuestionMarks) {
  struct Case {
    std::string text, shown;
  };
  // Some literals are split because a hex escape takes in the hex digits after it: without the
  // break, \x9B and "31" would be one escape. The last row starts with U+00A0, the first character
  // past the C1 range, and must come through unchanged.
  const Case cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"\x1b]0;owned\x07.txt", "?]0;owned?.txt"},  // a window title
      {"\x1b[2J\x1b[31m", "?[2J?[31m"},
      {std::string("a\0b", 3), "a?b"},
      {"tab\tnew\nline\rend", "tab?new?line?end"},
      {"del\x7F", "del?"},
      {"c1 \xC2\x9B"
       "31m \xC2\x80 \xC2\x9F",
       "c1 ?31m ? ?"},  // U+009B CSI, U+0080, U+009F
      {"raw \x9B"
       "31m \x90 \x9D",
       "raw ?31m ? ?"},  // 8-bit CSI, DCS, OSC bytes
      {"overlong \xC0\x9B \xC1\xBF \xE0\x80\x9B", "overlong ?? ?? ???"},
      {"surrogate \xED\xA0\x80", "surrogate ???"},
      {"above \xF4\x90\x80\x80", "above ????"},
      {"cut \xD0", "cut ?"},
      {"cut \xE2\x94", "cut ??"},
      {"\xC2\xA0 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80 \xE2\x94\x80 \xF0\x9F\x98\x80",
       "\xC2\xA0 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80 \xE2\x94\x80 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownOnTerminal(c.text), c.shown) << c.text;
}

// A line end is kept at the end of the message, and one is added where it is missing.
TEST(TerminalText, HostErrorLinesKeepTheirLineEnd) {
  testing::internal::CaptureStderr();
  launcher::WriteHostErrorLine("heap: \x1b]0;x\x07\n");
  launcher::WriteHostErrorLine("no line end \x9B");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "heap: ?]0;x?\nno line end ?\n");
}

}  // namespace
