// --encoding auto: every byte range once, with one answer (plain text, UTF-8 first, UTF-16, the
// code page the model likes best), no Cyrillic from noise, the same answers however the source
// is cut into chunks, parts and jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/cp866.h"
#include "engine/auto_format.h"
#include "engine/auto_readings.h"
#include "engine/json_format.h"
#include "engine/text_scan.h"
#include "engine/vector_path.h"
#include "tests/engine/engine_machine.h"
#include "tests/engine/offset_format.h"
#include "tests/engine/string_output.h"

namespace tolvern {
namespace {

using base::operator""_cp866;
using test_support::WriteHostFile;

// The UTF-8 text in a code page (every character of it must be there).
std::string InPage(std::string_view utf8, CyrillicCodePage page) {
  std::string bytes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = base::cp866::DecodeUtf8(utf8, i);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    const auto& half = kCyrillicHighHalves[static_cast<unsigned>(page)];
    const auto at = std::find(half.begin(), half.end(), c);
    EXPECT_NE(at, half.end()) << CyrillicCodePageName(page);
    bytes += static_cast<char>(0x80 + (at - half.begin()));
  }
  return bytes;
}

std::string InUtf16(std::string_view utf8, bool big_endian) {
  std::string bytes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = base::cp866::DecodeUtf8(utf8, i);
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

std::size_t CodePoints(std::string_view utf8) {
  std::size_t n = 0, i = 0;
  while (i < utf8.size()) {
    base::cp866::DecodeUtf8(utf8, i);
    ++n;
  }
  return n;
}

// A run as lines with the offset and the encoding write it.
struct Found {
  std::uint64_t offset = 0;
  std::string encoding;
  std::string text;

  bool operator==(const Found&) const = default;
  // The bytes of the source it stands for.
  std::size_t Bytes() const {
    if (encoding == "utf-8") return text.size();
    if (encoding == "utf-16le" || encoding == "utf-16be") return 2 * CodePoints(text);
    return CodePoints(text);
  }
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.offset << " " << f.encoding << " '" << f.text << "'";
}

// Where two outputs first differ, and the lines there.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const std::size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  const std::size_t line = a.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return "at byte " + std::to_string(at) + ": '" + a.substr(from, at - from + 60) + "' / '" +
         b.substr(from, at - from + 60) + "'";
}

std::vector<Found> Parse(const std::string& lines) {
  std::vector<Found> found;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end - at);
    at = end + 1;
    std::size_t i = line.find_first_not_of(' ');
    const std::size_t space = line.find(' ', i);
    const std::size_t second = line.find(' ', space + 1);
    found.push_back({std::stoull(line.substr(i, space - i)),
                     line.substr(space + 1, second - space - 1), line.substr(second + 1)});
  }
  return found;
}

class AutoEncodingTest : public EngineMachineTest {
 protected:
  AutoEncodingTest() : EngineMachineTest("auto-encoding") {}

  static TextScan Scan(ScanFormat format, unsigned min = 4,
                       std::int32_t flags = kClassPrintable | kClassCyrillic,
                       const ScanPlan& plan = {}) {
    TextScan scan;
    scan.settings.SourceName = "SRC.BIN"_cp866;
    scan.settings.ClassFlags = flags;
    scan.min_length = min;
    scan.auto_encoding = true;
    scan.format = format;
    scan.lines.radix = LinesRadix::kDecimal;
    scan.lines.print_encoding = true;
    scan.name = "src.bin";
    scan.plan = plan;
    return scan;
  }

  std::string Output(const TextScan& scan) {
    ByteSource source;
    EXPECT_TRUE(source.OpenSource(scan.settings));
    StringOutput out;
    EXPECT_TRUE(WriteSourceRuns(scan, source, out, {}).ok());
    return out.bytes();
  }

  std::vector<Found> Runs(const std::string& source, unsigned min = 4,
                          std::int32_t flags = kClassPrintable | kClassCyrillic) {
    WriteHostFile(dir_ / "SRC.BIN", source);
    return Parse(Output(Scan(ScanFormat::kLines, min, flags)));
  }
};

// The source of the tests: one sentence in each encoding auto reads, each after a NUL.
struct Piece {
  std::string encoding;
  std::string text;   // UTF-8
  std::string bytes;  // in the source
};

std::vector<Piece> EverySentence() {
  const std::string s = "Файл не найден на диске";
  std::vector<Piece> pieces = {{"ascii", "Hello world", "Hello world"}};
  for (const CyrillicCodePage page : kEveryCyrillicCodePage)
    pieces.push_back({CyrillicCodePageName(page), s, InPage(s, page)});
  pieces.push_back({"utf-8", s, s});
  pieces.push_back({"utf-16le", "Привет, мир", InUtf16("Привет, мир", false)});
  pieces.push_back({"utf-16be", "Привет, мир", InUtf16("Привет, мир", true)});
  return pieces;
}

// A sentence with the letters beyond А-Я а-я in each encoding that has them, and № in UTF-8
// (E2 84 96): each is read only with their class.
std::vector<Piece> ExtendedSentences() {
  const auto page = [](CyrillicCodePage p, std::string text) {
    return Piece{CyrillicCodePageName(p), text, InPage(text, p)};
  };
  return {
      {"utf-8", "Номер № 5, Ґанок і їжак", "Номер № 5, Ґанок і їжак"},
      page(CyrillicCodePage::kCp1251, "Україна це моя рідна земля, ґанок є"),
      page(CyrillicCodePage::kKoi8U, "Київ і Львів є великі міста, ґудзик"),
      page(CyrillicCodePage::kCp866, "Ёжик в тумане, їжак є"),
      page(CyrillicCodePage::kIso88595, "Іван і Ўладзімір ёсць"),
      page(CyrillicCodePage::kMacCyrillic, "Ґалаґан Євген, №12"),
      {"utf-16le", "Ґрунт і їжа", InUtf16("Ґрунт і їжа", false)},
      {"utf-16be", "Ўладзімір ёсць ў", InUtf16("Ўладзімір ёсць ў", true)},
  };
}

constexpr std::int32_t kWithExtended = kClassPrintable | kClassCyrillic | kClassExtended;

// Each piece after enough zeros to begin at an even offset.
std::string Joined(const std::vector<Piece>& pieces, std::vector<std::uint64_t>* offsets) {
  std::string source;
  for (const Piece& p : pieces) {
    source.append(source.size() % 2 == 0 ? 2 : 3, '\0');
    if (offsets != nullptr) offsets->push_back(source.size());
    source += p.bytes;
  }
  return source + std::string(2, '\0');
}

TEST_F(AutoEncodingTest, EachTextIsFoundOnceInItsEncodingAtItsOffset) {
  const std::vector<Piece> pieces = EverySentence();
  std::vector<std::uint64_t> offsets;
  const std::string source = Joined(pieces, &offsets);
  std::vector<Found> want;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    want.push_back({offsets[i], pieces[i].encoding, pieces[i].text});
  // koi8-u holds koi8-r's letters where koi8-r has them: the tie goes to the first.
  want[4].encoding = "koi8-r";
  EXPECT_EQ(Runs(source), want);
}

// With their class the extended letters are read in every encoding that has them, each text
// once and whole; without it a text is cut at them. Code page 866's output writes those it
// lacks (І і Ґ ґ) as '?', as it does for one encoding.
TEST_F(AutoEncodingTest, TheExtendedLettersAreReadWithTheirClass) {
  const std::vector<Piece> pieces = ExtendedSentences();
  std::vector<std::uint64_t> offsets;
  const std::string source = Joined(pieces, &offsets);
  std::vector<Found> want;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    want.push_back({offsets[i], pieces[i].encoding, pieces[i].text});
  EXPECT_EQ(Runs(source, 4, kWithExtended), want);
  for (const Found& f : Runs(source)) {
    for (const char32_t c :
         {U'Ё', U'ё', U'Є', U'є', U'І', U'і', U'Ї', U'ї', U'Ґ', U'ґ', U'Ў', U'ў', U'№'}) {
      std::string letter;
      base::cp866::AppendUtf8(letter, c);
      EXPECT_EQ(f.text.find(letter), std::string::npos) << f;
    }
  }
  WriteHostFile(dir_ / "SRC.BIN", "\n" + pieces[0].bytes + "\n" + pieces[2].bytes + "\n");
  TextScan scan = Scan(ScanFormat::kLines, 4, kWithExtended);
  scan.lines = {};
  scan.lines.encoding = LinesEncoding::kCp866;
  EXPECT_EQ(Output(scan), base::cp866::FromUtf8(
                              "Номер № 5, ?анок ? їжак\nКиїв ? Львів є велик? м?ста, ?удзик\n"));
}

// JSON says how sure each answer is and names the code pages that read the same text.
TEST_F(AutoEncodingTest, JsonGivesTheConfidenceAndTheTies) {
  const std::string koi8 = InPage("Файл не найден на диске", CyrillicCodePage::kKoi8R);
  WriteHostFile(dir_ / "SRC.BIN", "Hello world\n" + koi8 + "\n");
  EXPECT_EQ(Output(Scan(ScanFormat::kJson)),
            "{\"source\":\"src.bin\",\"offset\":0,\"encoding\":\"ascii\",\"text\":\"Hello world\","
            "\"confidence\":1}\n"
            "{\"source\":\"src.bin\",\"offset\":12,\"encoding\":\"koi8-r\",\"text\":\"Файл не "
            "найден на диске\",\"confidence\":1,\"also\":[\"koi8-u\"]}\n");
  // A short run's confidence, below 1, with its three decimals.
  WriteHostFile(dir_ / "SRC.BIN", "\n" + InPage("Мир", CyrillicCodePage::kCp1251) + "\n");
  const std::string json = Output(Scan(ScanFormat::kJson, 3));
  const std::size_t at = json.find("\"confidence\":0.");
  ASSERT_NE(at, std::string::npos) << json;
  EXPECT_EQ(json.substr(at + 15, 4).find_first_not_of("0123456789"), 3u) << json;
  // Lowercase text reads the same in cp1251 and mac-cyrillic but for я: a tie found on a long
  // piece's first 4 KiB stands only while the rest reads the same in both.
  std::string lower;
  while (lower.size() < 5000)
    lower += InPage("съешь же еще этих булок ", CyrillicCodePage::kCp1251);
  for (const auto& [tail, also] :
       {std::pair{std::string(), std::string(",\"also\":[\"mac-cyrillic\"]")},
        std::pair{InPage("я", CyrillicCodePage::kCp1251), std::string()}}) {
    WriteHostFile(dir_ / "SRC.BIN", "\n" + lower + tail + "\n");
    const std::string out = Output(Scan(ScanFormat::kJson));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out.substr(0, 200);
    EXPECT_EQ(out.substr(out.find("\"confidence\"")), "\"confidence\":1" + also + "}\n")
        << out.substr(0, 200);
  }
  // The sure answers say 1 in every format's object.
  WriteHostFile(dir_ / "SRC.BIN", InUtf16("Hello world", false));
  EXPECT_NE(Output(Scan(ScanFormat::kJson))
                .find("\"encoding\":\"utf-16le\",\"text\":\"Hello world\","
                      "\"confidence\":1}"),
            std::string::npos);
}

// Valid UTF-8 letters are UTF-8, even where a code page reads every byte as a letter:
// "мама где папа" is D0 BC D0 B0 ..., all letters of ISO 8859-5.
TEST_F(AutoEncodingTest, Utf8ComesBeforeTheCodePages) {
  const std::string text = "мама где папа";
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ASSERT_TRUE(IsBasicCyrillicLetter(
          CyrillicCodePoint(CyrillicCodePage::kIso88595, static_cast<std::uint8_t>(c))));
    }
  }
  EXPECT_EQ(Runs("\n" + text + "\n"), (std::vector<Found>{{1, "utf-8", text}}));
  // A byte that is no UTF-8 ends the UTF-8 piece, and begins the next.
  const std::string cp1251 = InPage("и все такое прочее", CyrillicCodePage::kCp1251);
  EXPECT_EQ(Runs("\n" + text + " " + cp1251 + "\n"),
            (std::vector<Found>{{1, "utf-8", text + " "},
                                {text.size() + 2, "cp1251", "и все такое прочее"}}));
}

// Noise is no Cyrillic text, but the 7-bit pieces in it are plain text; a text that says a few
// letters again and again, or runs through the alphabet as a table does, is noise too.
TEST_F(AutoEncodingTest, NoCyrillicFromNoise) {
  const std::string k = InPage("К", CyrillicCodePage::kCp1251);
  std::string repeats;
  for (int i = 0; i < 8; ++i) repeats += k + " ";
  EXPECT_EQ(Runs("\n" + repeats + "value=12345 " + repeats + "\n"),
            (std::vector<Found>{{1 + repeats.size() - 1, "ascii", " value=12345 "}}));
  const std::string alphabet =
      InPage("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", CyrillicCodePage::kCp1251);
  EXPECT_EQ(Runs("\n" + alphabet + "\n"), std::vector<Found>{});

  // Uniform random bytes, harder than a program's: what is called Cyrillic is a small share
  // of them (the evaluation measures programs' bytes).
  std::mt19937 rng(7);
  std::string noise(256 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::size_t cyrillic = 0;
  for (const Found& f : Runs(noise)) {
    if (f.encoding == "ascii") continue;
    cyrillic += f.Bytes();
  }
  EXPECT_LT(cyrillic, noise.size() / 50);
}

// No byte of the source stands in two runs, UTF-16 beside 8-bit text included, whatever the
// minimum; the runs come in order.
TEST_F(AutoEncodingTest, NoByteIsInTwoRuns) {
  std::string source = Joined(EverySentence(), nullptr);
  // UTF-16 touching plain text at either end, in either byte order.
  source += "abcd" + InUtf16("Hello", false) + "wxyz" + std::string(3, '\0');
  source += InUtf16("Hello", true) + "wxyz" + std::string(2, '\0');
  source += "ab" + InUtf16("Мир", false) + "c" + std::string(2, '\0');
  // The extended letters, and a UTF-16 № (16 21 or 21 16, whose 21 is '!') beside plain text.
  source += Joined(ExtendedSentences(), nullptr);
  source += "ab" + InUtf16("№Ґ", false) + "c" + std::string(3, '\0');
  source += "ab" + InUtf16("ї№", true) + "c" + std::string(2, '\0');
  std::mt19937 rng(3);
  for (int i = 0; i < 4096; ++i) source += static_cast<char>(rng() % 4 == 0 ? 0 : rng());
  for (const std::int32_t flags : {kClassPrintable | kClassCyrillic, kWithExtended}) {
    for (const unsigned min : {1u, 2u, 3u, 4u, 8u}) {
      const std::vector<Found> runs = Runs(source, min, flags);
      std::uint64_t end = 0;
      for (const Found& f : runs) {
        ASSERT_GE(f.offset, end) << "min " << min << " flags " << flags << ": " << f;
        end = f.offset + f.Bytes();
      }
    }
  }
  // UTF-16 beside plain text gives the bytes it touches to it.
  EXPECT_EQ(Runs(std::string(2, '\0') + "abcd" + InUtf16("Hello", false) + std::string(2, '\0')),
            (std::vector<Found>{{2, "ascii", "abcdH"}, {8, "utf-16le", "ello"}}));
}

// The answers depend on the run's bytes alone: given whole, or in pieces of any size (a run
// across chunks), a run comes out the same; pieces longer than the 4 KiB a choice is made on
// go on in the reading chosen.
void RunGivesTheSameAnswersWholeOrInPieces(const AutoReadings& readings) {
  std::vector<std::unique_ptr<JsonFormat>> formats;
  AnswerFormats answers;
  const Encoding encodings[kAnswerCount] = {
      Encoding::kAscii, Encoding::kUtf8,  Encoding::kCp866,    Encoding::kCp1251,
      Encoding::kKoi8R, Encoding::kKoi8U, Encoding::kIso88595, Encoding::kMacCyrillic};
  for (std::size_t i = 0; i < kAnswerCount; ++i) {
    formats.push_back(std::make_unique<JsonFormat>("run", encodings[i], 3, 0, true));
    answers[i] = {formats.back().get(), formats.back().get()};
  }
  const AutoFormat format(readings, 3, answers);

  std::mt19937 rng(11);
  const std::string words[] = {InPage("Привет, как дела? ", CyrillicCodePage::kCp1251),
                               InPage("Файл не найден ", CyrillicCodePage::kKoi8R),
                               InPage("съешь еще этих мягких булок ", CyrillicCodePage::kCp866),
                               "мама где папа ",
                               "Hello world, ",
                               "\xD0",
                               "\xD1\x80",
                               "\xE2\x84\x96",
                               "\xD2\x90",
                               InPage("Україна є ", CyrillicCodePage::kCp1251),
                               "12345 "};
  for (int round = 0; round < 300; ++round) {
    // Members only, as a run is: the words, random high bytes, long stretches of one text.
    std::string run;
    const int parts = 1 + static_cast<int>(rng() % 12);
    for (int p = 0; p < parts; ++p) {
      const unsigned kind = rng() % 10;
      if (kind < 6) {
        run += words[rng() % std::size(words)];
      } else if (kind < 8) {
        for (unsigned n = rng() % 9; n-- > 0;) run += static_cast<char>(0x80 + rng() % 128);
      } else {
        const std::string& w = words[rng() % 3];
        while (run.size() < 4096 + 50 * (rng() % 100)) run += w;
      }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(run.data());
    std::vector<std::uint8_t> whole(format.MaxOutput(run.size()));
    const std::size_t whole_size =
        static_cast<std::size_t>(format.Whole(whole.data(), bytes, run.size(), 100) - whole.data());
    // In pieces, each with the room the writer gives it.
    std::vector<std::uint8_t> pieces(format.MaxOutput(run.size()) * 2 + format.MaxOutput(0));
    std::uint8_t* out = format.Open(pieces.data(), 100);
    for (std::size_t at = 0; at < run.size();) {
      const std::size_t n =
          std::min<std::size_t>(run.size() - at, 1 + rng() % (round % 2 ? 3 : 700));
      const std::size_t room = format.MaxOutput(n) + format.HeldOutput();
      std::uint8_t* const before = out;
      out = format.Piece(out, bytes + at, n);
      ASSERT_LE(static_cast<std::size_t>(out - before), room) << "round " << round;
      at += n;
    }
    out = format.Close(out);
    ASSERT_EQ(std::string(pieces.data(), out), std::string(whole.data(), whole.data() + whole_size))
        << "round " << round;
  }
}

TEST(AutoFormatTest, ARunGivesTheSameAnswersWholeOrInPieces) {
  for (const std::int32_t flags : {kClassPrintable | kClassCyrillic, kWithExtended}) {
    SCOPED_TRACE(flags);
    RunGivesTheSameAnswersWholeOrInPieces(MakeAutoReadings(flags));
  }
}

// The output is the same for any vector path, jobs and chunk sizes (chunks cut inside letters,
// UTF-16 units and runs), and the outputs of parts cut anywhere put together are the whole.
TEST_F(AutoEncodingTest, JobsChunksAndPartsGiveTheSame) {
  std::string source;
  std::mt19937 rng(5);
  std::vector<Piece> pieces = EverySentence();
  for (const Piece& p : ExtendedSentences()) pieces.push_back(p);
  while (source.size() < 40000) {
    const Piece& p = pieces[rng() % pieces.size()];
    source += p.bytes;
    if (rng() % 3 == 0)
      for (unsigned n = rng() % 40; n-- > 0;) source += static_cast<char>(rng());
    source.append(rng() % 3, '\0');
  }
  // A long run across many chunks, answered on its first 4 KiB.
  for (int i = 0; i < 300; ++i) source += pieces[2].bytes;
  WriteHostFile(dir_ / "SRC.BIN", source);
  // A minimum of 1 gives UTF-16 characters their bytes before the byte lane reads them; the
  // extended letters go into runs with their class.
  for (const auto& [format, min, flags] :
       {std::tuple{ScanFormat::kLines, 4u, kClassPrintable | kClassCyrillic},
        std::tuple{ScanFormat::kJson, 4u, kClassPrintable | kClassCyrillic},
        std::tuple{ScanFormat::kLines, 1u, kClassPrintable | kClassCyrillic},
        std::tuple{ScanFormat::kLines, 4u, kWithExtended},
        std::tuple{ScanFormat::kJson, 4u, kWithExtended},
        std::tuple{ScanFormat::kLines, 1u, kWithExtended}}) {
    const std::string whole = Output(Scan(format, min, flags, Plan(1, 0)));
    ASSERT_FALSE(whole.empty());
    // Every vector path as the portable one, with one job and with many.
    for (const VectorPath path : VectorPathsRunHere()) {
      UseVectorPath(path);
      for (const ScanPlan& plan : {Plan(1, 0), Plan(4, 4099)})
        EXPECT_EQ(FirstDifference(Output(Scan(format, min, flags, plan)), whole), "")
            << VectorPathName(path) << " min " << min << " flags " << flags;
    }
    UseVectorPath(VectorPath::kWidest);
    for (const ScanPlan& plan : {Plan(2, 1), Plan(3, 7), Plan(4, 64), Plan(8, 4099), Plan(1, 3)})
      EXPECT_EQ(FirstDifference(Output(Scan(format, min, flags, plan)), whole), "")
          << "min " << min << " flags " << flags << " jobs " << plan.jobs << " chunk "
          << plan.chunk_bytes;
    for (int round = 0; round < 20; ++round) {
      std::vector<std::uint64_t> cuts = {0};
      for (int i = 0; i < 4; ++i) cuts.push_back(rng() % (source.size() + 10));
      std::sort(cuts.begin(), cuts.end());
      cuts.push_back(ScanPlan::kToTheEnd);
      std::string joined;
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        joined += Output(
            Scan(format, min, flags,
                 Plan(1 + static_cast<unsigned>(i % 3), i % 2 ? 0 : 5, cuts[i], cuts[i + 1])));
      ASSERT_EQ(FirstDifference(joined, whole), "")
          << "min " << min << " flags " << flags << " round " << round;
    }
  }
}

}  // namespace
}  // namespace tolvern
