/*
 * Pins down the limits of the Text type and its code page: growth stops at 255 bytes without an
 * error, comparison goes by byte value, and conversion replaces whatever has no code.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/cp866.h"

using namespace base;

namespace {

TEST(Text, LengtheningCutsSilentlyAt255) {
  Text t = Text::Repeat(250, 'a');
  // 250 + 7 is 257, so the last two letters are lost and 'f' lands at index 254.
  t += "bcdefgh"_cp866;
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(t[254], 'f');
  t.push_back('x');
  EXPECT_EQ(t.size(), 255u);
  EXPECT_EQ(Text::Repeat(300, 'z').size(), 255u);
  EXPECT_EQ(Text::FromBytes(std::string(400, 'q')).size(), 255u);
}

TEST(Text, ComparesBytewise) {
  EXPECT_EQ("abc"_cp866, Text::FromBytes("abc"));
  EXPECT_LT("ab"_cp866, "abc"_cp866);
  EXPECT_LT("abc"_cp866, "abd"_cp866);
  EXPECT_LT("Z"_cp866, "а"_cp866);  // 0x5A before 0xA0
}

TEST(Cp866Literal, RussianTextBecomesCodePage866Bytes) {
  constexpr Text t = "Поиск по ЯяЁё"_cp866;
  const std::string expected = "\x8F\xAE\xA8\xE1\xAA\x20\xAF\xAE\x20\x9F\xEF\xF0\xF1";
  EXPECT_EQ(t.view(), expected);
}

TEST(Cp866Literal, BoxDrawingAndControlCodes) {
  EXPECT_EQ("╔═╗║░█"_cp866.view(), "\xC9\xCD\xBB\xBA\xB0\xDB");
  EXPECT_EQ("\r\n\x07"_cp866.view(), "\r\n\x07");
}

TEST(Cp866, RoundTripsEveryByteThroughUtf8) {
  // Starts at byte 0, so control codes and the zero byte must survive the conversion too.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(cp866::FromUtf8(cp866::ToUtf8(all)), all);
}

TEST(Cp866, CharactersWithoutCodeAreReplaced) {
  EXPECT_EQ(cp866::FromUtf8("a€b日"), "a?b?");
  EXPECT_EQ(cp866::FromUtf8("x\xFFy", '_'), "x_y");  // malformed UTF-8
}

}  // namespace
