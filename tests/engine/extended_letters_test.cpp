// The extended letters (Ё ё Є є І і Ї ї Ґ ґ Ў ў and №) in every encoding that has them: with
// their class a word that holds one is one run, written as itself in UTF-8 and JSON and as its
// code page 866 byte in code page 866 ('?' for the four that code page 866 lacks); without it
// the word is cut there; every encoding gives the runs its Unicode form gives; and two code
// pages share a scan only while their classes are the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "engine/byte_source.h"
#include "engine/encoding.h"
#include "engine/text_scan.h"
#include "tests/common/host_files.h"
#include "tests/engine/encoded_text.h"
#include "tests/engine/engine_machine.h"
#include "tests/engine/offset_format.h"
#include "tests/engine/string_output.h"

using namespace tolvern;

namespace {

using encoded_text::Encode;
using test_support::WriteHostFile;

// Each encoding and the extended letters it has, as the code pages' charts give them.
struct Holding {
  Encoding encoding;
  std::u32string letters;
};

const std::u32string kAll = U"ЁёЄєІіЇїҐґЎў№";

const Holding kHoldings[] = {
    {Encoding::kCp866, U"ЁёЄєЇїЎў№"},
    {Encoding::kCp1251, kAll},
    {Encoding::kKoi8R, U"Ёё"},
    {Encoding::kKoi8U, U"ЁёЄєІіЇїҐґ"},
    {Encoding::kIso88595, U"ЁёЄєІіЇїЎў№"},
    {Encoding::kMacCyrillic, kAll},
    {Encoding::kUtf8, kAll},
    {Encoding::kUtf16Le, kAll},
    {Encoding::kUtf16Be, kAll},
    {Encoding::kUtf32Le, kAll},
    {Encoding::kUtf32Be, kAll},
};

// Each letter's code page 866 byte, from its chart; '?' for those it lacks.
char Cp866Byte(char32_t letter) {
  static const std::u32string kLetters = U"ЁёЄєЇїЎў№ІіҐґ";
  static const char kBytes[] = "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xFC????";
  return kBytes[kLetters.find(letter)];
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) base::cp866::AppendUtf8(out, c);
  return out;
}

// A word for each letter: "аб", the letter, "вг", the words apart.
std::u32string WordsAround(const std::u32string& letters) {
  std::u32string text = U"\x01";
  for (const char32_t letter : letters) text += std::u32string(U"аб") + letter + U"вг ";
  return text;
}

const std::int32_t kLetters = kClassCyrillic | kClassExtended;

class ExtendedLettersTest : public EngineMachineTest {
 protected:
  ExtendedLettersTest() : EngineMachineTest("extended-letters") {}

  // What a scan of `source` in the encodings writes, runs of at least two.
  std::string Output(const std::string& source, std::vector<Encoding> encodings, std::int32_t flags,
                     ScanFormat format, LinesEncoding lines = LinesEncoding::kUtf8,
                     const ScanPlan& plan = {}) {
    WriteHostFile(dir_ / "SRC.BIN", source);
    TextScan scan;
    scan.settings.SourceName = "SRC.BIN"_cp866;
    scan.settings.ClassFlags = flags;
    scan.min_length = 2;
    scan.encodings = std::move(encodings);
    scan.format = format;
    scan.lines.encoding = lines;
    scan.name = "SRC";
    scan.plan = plan;
    ByteSource in;
    EXPECT_TRUE(in.OpenSource(scan.settings));
    StringOutput out;
    EXPECT_TRUE(WriteSourceRuns(scan, in, out, {}).ok());
    return out.bytes();
  }
};

// The text of each JSON line's run.
std::vector<std::string> JsonTexts(const std::string& json) {
  std::vector<std::string> texts;
  const std::string key = "\"text\":\"";
  for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
    at += key.size();
    texts.push_back(json.substr(at, json.find("\"}", at) - at));
  }
  return texts;
}

TEST_F(ExtendedLettersTest, AWordIsOneRunWithTheirClassAndCutAtTheLetterWithout) {
  for (const Holding& h : kHoldings) {
    const std::string source = Encode(h.encoding, WordsAround(h.letters));
    std::string joined, cut;
    std::vector<std::string> words;
    for (const char32_t letter : h.letters) {
      words.push_back(Utf8(std::u32string(U"аб") + letter + U"вг"));
      joined += words.back() + "\n";
      cut += Utf8(U"аб\nвг\n");
    }
    EXPECT_EQ(Output(source, {h.encoding}, kLetters, ScanFormat::kLines), joined)
        << EncodingName(h.encoding);
    EXPECT_EQ(JsonTexts(Output(source, {h.encoding}, kLetters, ScanFormat::kJson)), words)
        << EncodingName(h.encoding);
    EXPECT_EQ(Output(source, {h.encoding}, kClassCyrillic, ScanFormat::kLines), cut)
        << EncodingName(h.encoding);
    // The class alone: the letters, which are one character each, are too short.
    EXPECT_EQ(Output(source, {h.encoding}, kClassExtended, ScanFormat::kLines), "")
        << EncodingName(h.encoding);
  }
}

TEST_F(ExtendedLettersTest, CodePage866WritesEachAsItsByteAndTheFourItLacksAsQuestionMarks) {
  const std::string header = base::cp866::FromUtf8("Поиск по файлу SRC.BIN") + "\r\n\r\n";
  for (const Holding& h : kHoldings) {
    const std::string source = Encode(h.encoding, WordsAround(h.letters));
    std::string lines;
    for (const char32_t letter : h.letters)
      lines += base::cp866::FromUtf8("аб") + Cp866Byte(letter) + base::cp866::FromUtf8("вг") + "\n";
    EXPECT_EQ(Output(source, {h.encoding}, kLetters, ScanFormat::kLines, LinesEncoding::kCp866),
              lines)
        << EncodingName(h.encoding);
    std::string report = header;
    for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1)
      report += lines.substr(at, lines.find('\n', at) - at) + "\r\n";
    EXPECT_EQ(Output(source, {h.encoding}, kLetters, ScanFormat::kReport), report)
        << EncodingName(h.encoding);
  }
}

// Text of every kind, its Cyrillic letters the encoding's: each encoding's runs are those of
// the same text in UTF-32, in every output, however the source is cut into chunks.
TEST_F(ExtendedLettersTest, EveryEncodingGivesTheRunsOfItsUnicodeForm) {
  for (const Holding& h : kHoldings) {
    std::mt19937 rng(static_cast<unsigned>(h.encoding) + 1);
    std::u32string text;
    for (int i = 0; i < 6000; ++i) {
      const unsigned k = rng() % 10;
      text += k < 3   ? h.letters[rng() % h.letters.size()]
              : k < 6 ? U'а' + rng() % 32
              : k < 8 ? U'A' + rng() % 26
                      : U" \x01\t."[rng() % 4];
    }
    const std::string source = Encode(h.encoding, text);
    const std::string yardstick = Encode(Encoding::kUtf32Le, text);
    for (const std::int32_t flags : {kLetters, kAllClasses | kClassExtended, kClassCyrillic}) {
      for (const LinesEncoding lines : {LinesEncoding::kUtf8, LinesEncoding::kCp866}) {
        const std::string want =
            Output(yardstick, {Encoding::kUtf32Le}, flags, ScanFormat::kLines, lines);
        for (const ScanPlan& plan : {Plan(1, 0), Plan(3, 5), Plan(2, 1000)})
          ASSERT_EQ(Output(source, {h.encoding}, flags, ScanFormat::kLines, lines, plan), want)
              << EncodingName(h.encoding) << " flags " << flags << " jobs " << plan.jobs;
      }
      EXPECT_EQ(Output(source, {h.encoding}, flags, ScanFormat::kReport),
                Output(yardstick, {Encoding::kUtf32Le}, flags, ScanFormat::kReport))
          << EncodingName(h.encoding) << " flags " << flags;
    }
  }
}

// koi8-r has Ё ё alone of them, koi8-u more: the two lanes of one scan into plain lines share
// its runs while the class is off, and find each its own with it.
TEST_F(ExtendedLettersTest, TwoCodePagesShareAScanOnlyWhileTheirClassesAreTheSame) {
  const std::string source = Encode(Encoding::kKoi8U, U"\x01абєвг\x01ёжик\x01");
  const std::vector<Encoding> both = {Encoding::kKoi8R, Encoding::kKoi8U};
  // In order of offset, koi8-r's first.
  EXPECT_EQ(Output(source, both, kClassCyrillic, ScanFormat::kLines),
            Utf8(U"аб\nаб\nвг\nвг\nжик\nжик\n"));
  EXPECT_EQ(Output(source, both, kLetters, ScanFormat::kLines),
            Utf8(U"аб\nабєвг\nвг\nёжик\nёжик\n"));
}

}  // namespace
