#include "engine/code_page_guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"

namespace tolvern {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The UTF-8 text in a code page; fails the test for a character the page lacks.
Bytes Encode(std::string_view utf8, CyrillicCodePage page) {
  Bytes bytes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = base::cp866::DecodeUtf8(utf8, i);
    if (c < 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(c));
      continue;
    }
    const auto& half = kCyrillicHighHalves[static_cast<unsigned>(page)];
    const auto at = std::find(half.begin(), half.end(), c);
    EXPECT_NE(at, half.end()) << CyrillicCodePageName(page) << " lacks U+" << std::hex
                              << static_cast<unsigned>(c);
    bytes.push_back(static_cast<std::uint8_t>(0x80 + (at - half.begin())));
  }
  return bytes;
}

std::string Decode(const Bytes& bytes, CyrillicCodePage page) {
  std::string out;
  for (const std::uint8_t b : bytes) base::cp866::AppendUtf8(out, CyrillicCodePoint(page, b));
  return out;
}

CodePageGuess Guess(const Bytes& bytes, bool extended) {
  return GuessCodePage(bytes, CandidateCodePages(bytes, extended), extended);
}

struct SentenceCase {
  const char* text;
  CyrillicCodePage page;
  bool extended;
};

class SentenceTest : public testing::TestWithParam<SentenceCase> {};

// Whatever code page a sentence is in, it is read back as itself.
TEST_P(SentenceTest, ReadsBackAsItself) {
  const SentenceCase& c = GetParam();
  const Bytes bytes = Encode(c.text, c.page);
  const CodePageGuess guess = Guess(bytes, c.extended);
  ASSERT_TRUE(guess.text);
  EXPECT_EQ(Decode(bytes, guess.best), c.text) << "read as " << CyrillicCodePageName(guess.best);
  EXPECT_GE(guess.confidence, 0.99f);
  EXPECT_LE(guess.confidence, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCodePage, SentenceTest,
    testing::Values(
        SentenceCase{"Файл не найден: проверьте имя и путь", CyrillicCodePage::kCp866, false},
        SentenceCase{"Файл не найден: проверьте имя и путь", CyrillicCodePage::kCp1251, false},
        SentenceCase{"Файл не найден: проверьте имя и путь", CyrillicCodePage::kKoi8R, false},
        SentenceCase{"Файл не найден: проверьте имя и путь", CyrillicCodePage::kIso88595, false},
        SentenceCase{"Файл не найден: проверьте имя и путь", CyrillicCodePage::kMacCyrillic, false},
        SentenceCase{"ОШИБКА ЧТЕНИЯ ДИСКА, ПОВТОРИТЕ ПОПЫТКУ", CyrillicCodePage::kCp1251, false},
        SentenceCase{"Не вдалося відкрити файл, її змінено", CyrillicCodePage::kKoi8U, true},
        SentenceCase{"Не вдалося відкрити файл, її змінено", CyrillicCodePage::kCp1251, true},
        SentenceCase{"Ёлка стоит в углу, на ней шары", CyrillicCodePage::kCp866, true}),
    [](const testing::TestParamInfo<SentenceCase>& info) {
      return "Case" + std::to_string(info.index);
    });

// Where code pages give the same text, the first is named and the others in `also`.
TEST(CodePageGuessTest, NamesTheCodePagesOfTheSameText) {
  // Russian in KOI8-R reads the same in KOI8-U, which differs only in the Ukrainian letters.
  const CodePageGuess koi8 =
      Guess(Encode("Сохранить изменения в файле?", CyrillicCodePage::kKoi8R), false);
  ASSERT_TRUE(koi8.text);
  EXPECT_EQ(koi8.best, CyrillicCodePage::kKoi8R);
  EXPECT_EQ(koi8.also, CodePageBit(CyrillicCodePage::kKoi8U));

  // Small letters but я lie alike in code page 1251 and Mac OS Cyrillic.
  const CodePageGuess small =
      Guess(Encode("сохранить все файлы", CyrillicCodePage::kCp1251), false);
  ASSERT_TRUE(small.text);
  EXPECT_EQ(small.best, CyrillicCodePage::kCp1251);
  EXPECT_EQ(small.also, CodePageBit(CyrillicCodePage::kMacCyrillic));

  // With a capital they part, and only one is right.
  const CodePageGuess capital =
      Guess(Encode("Сохранить изменения", CyrillicCodePage::kCp1251), false);
  ASSERT_TRUE(capital.text);
  EXPECT_EQ(capital.best, CyrillicCodePage::kCp1251);
  EXPECT_EQ(capital.also, 0);
}

Bytes Repeat(std::string_view utf8, int times, CyrillicCodePage page) {
  std::string text;
  for (int i = 0; i < times; ++i) text += utf8;
  return Encode(text, page);
}

// What binaries hold under letters' bytes is no text, however long.
TEST(CodePageGuessTest, CallsBinaryDataNoText) {
  // Bytes 0xC0-0xFF as a generator gives them: letters in code page 1251 and KOI8.
  Bytes noise;
  std::uint32_t state = 12345;
  for (int i = 0; i < 40; ++i) {
    state = state * 1103515245 + 12345;
    noise.push_back(static_cast<std::uint8_t>(0xC0 | (state >> 16 & 0x3F)));
  }
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"random letters' bytes", noise},
      {"a letter and a space, repeated", Repeat("К ", 12, CyrillicCodePage::kCp1251)},
      {"two letters, repeated", Repeat("на", 8, CyrillicCodePage::kKoi8R)},
      {"five bytes of one letter", Repeat("я", 5, CyrillicCodePage::kCp1251)},
      {"a table of bytes in order", Encode("АБВГДЕЖЗИЙКЛМНОП", CyrillicCodePage::kCp866)},
      {"a table of records", Encode("/Шар/Шаз/Шаэ/Шаю", CyrillicCodePage::kKoi8R)},
      {"x86 calls back", Bytes{0x48, 0x89, 0xC7, 0xE8, 0xF6, 0xED, 0xFF, 0xFF, 0x48, 0x8B}},
  };
  for (const auto& c : cases) {
    const CodePageGuess guess = Guess(c.bytes, false);
    EXPECT_FALSE(guess.text) << c.what << ": read as " << CyrillicCodePageName(guess.best);
    EXPECT_EQ(guess.confidence, 0.0f) << c.what;
  }
}

// A short run is chosen on less evidence, and says so.
TEST(CodePageGuessTest, ShortRunsAreLessSure) {
  const Bytes word = Encode("Файл ", CyrillicCodePage::kCp1251);
  const CodePageGuess short_guess = Guess(word, false);
  ASSERT_TRUE(short_guess.text);
  EXPECT_EQ(Decode(word, short_guess.best), "Файл ");
  const CodePageGuess long_guess =
      Guess(Encode("Файл не найден: проверьте имя", CyrillicCodePage::kCp1251), false);
  ASSERT_TRUE(long_guess.text);
  EXPECT_GT(short_guess.confidence, 0.0f);
  EXPECT_LT(short_guess.confidence, long_guess.confidence);

  // One letter between ASCII could be any of several: never sure.
  const CodePageGuess letter = Guess(Encode("%s: ф", CyrillicCodePage::kKoi8R), false);
  EXPECT_LT(letter.confidence, 0.99f);
}

// The letters beyond А-Я а-я are run characters only with their class on.
TEST(CodePageGuessTest, ExtendedLettersNeedTheirClass) {
  const Bytes ukrainian = Encode("Їжак їсть яблука", CyrillicCodePage::kCp1251);
  EXPECT_EQ(CandidateCodePages(ukrainian, false), 0u);
  EXPECT_FALSE(Guess(ukrainian, false).text);
  const CodePageGuess on = Guess(ukrainian, true);
  ASSERT_TRUE(on.text);
  EXPECT_EQ(on.best, CyrillicCodePage::kCp1251);

  // Code page 866 has no І і: a word with them is no run of it.
  const Bytes koi8u = Encode("Київ і Львів", CyrillicCodePage::kKoi8U);
  EXPECT_FALSE(CandidateCodePages(koi8u, true) & CodePageBit(CyrillicCodePage::kCp866));
  const CodePageGuess kyiv = Guess(koi8u, true);
  ASSERT_TRUE(kyiv.text);
  EXPECT_EQ(Decode(koi8u, kyiv.best), "Київ і Львів");
}

TEST(CodePageGuessTest, CandidatesAreTheCodePagesWhoseLettersTheBytesAre) {
  // 0xE0: а in 1251 and Mac OS Cyrillic, р in 866, Ю in KOI8, р in ISO 8859-5.
  const Bytes e0 = {0xE0};
  EXPECT_EQ(CandidateCodePages(e0, false), kAllCyrillicCodePages);
  // 0xB0: ░ in 866, ° in 1251, ═ in KOI8, А in ISO 8859-5, ∞ in Mac OS Cyrillic.
  const Bytes b0 = {'x', 0xB0};
  EXPECT_EQ(CandidateCodePages(b0, false), CodePageBit(CyrillicCodePage::kIso88595));
  // A control byte is no run character anywhere; a run without candidates is no text.
  const Bytes control = {0xE0, 0x01};
  EXPECT_EQ(CandidateCodePages(control, true), 0u);
  EXPECT_FALSE(GuessCodePage(control, 0, true).text);
  EXPECT_FALSE(GuessCodePage({}, kAllCyrillicCodePages, true).text);
}

}  // namespace
}  // namespace tolvern
