/*
 * Runs extractions over scratch files and memory images and compares the report bytes, the result
 * and the hook calls with values written out by hand or computed by a slow reference loop. Most
 * file tests go through RunOnFile, which writes SRC.BIN, runs with a HookLog and reads TOLVERN.REP
 * back; the others fill ScanSettings themselves to choose names or segments. The tests of
 * hexadecimal text, class tables, vector kernels and progress arithmetic need no machine and call
 * those functions directly. The last test ties the parts together, since its sources place run
 * edges at all sorts of offsets in the words and blocks of the fast path.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "engine/byte_source.h"
#include "engine/class_table.h"
#include "engine/encoding.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"
#include "engine/vector_path.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "tests/common/full_device.h"
#include "tests/common/host_files.h"
#include "tests/engine/engine_machine.h"

using namespace base;
using namespace tolvern;

namespace {

namespace fs = std::filesystem;

// What the hooks saw, one entry per call.
struct HookLog {
  std::vector<std::string> events;
  // Holds every value reported, in order, also where events folds several calls into one entry.
  std::vector<int> progress;

  ExtractionHooks Hooks() {
    ExtractionHooks h;
    // The hooks find the log through this pointer, so the HookLog must stay alive and in place
    // while a run uses them.
    h.context = this;
    h.OnFailure = [](void* c, const Text& m) {
      // The message is turned from code page 866 into UTF-8 so that tests can compare it with the
      // plain literals of this source.
      static_cast<HookLog*>(c)->events.push_back("failure " + cp866::ToUtf8(m));
    };
    h.OnBegin = [](void* c) { static_cast<HookLog*>(c)->events.push_back("begin"); };
    h.OnProgress = [](void* c, int filled) {
      auto* log = static_cast<HookLog*>(c);
      // Progress calls that follow one another leave a single "progress" in events. A test can
      // then check the order of the hooks without knowing how many steps a source has, and count
      // the steps in the other vector.
      if (log->events.empty() || log->events.back() != "progress")
        log->events.push_back("progress");
      log->progress.push_back(filled);
    };
    h.OnEnd = [](void* c) { static_cast<HookLog*>(c)->events.push_back("end"); };
    return h;
  }
};

using test_support::ReadHostFile;
using test_support::WriteHostFile;

std::string Cp(const char* utf8) {
  return cp866::FromUtf8(utf8);
}

// A machine whose C: is a fresh temporary directory, current there.
class EngineTest : public EngineMachineTest {
 protected:
  EngineTest() : EngineMachineTest("engine") {}

  // A new machine whose memory starts as `image`.
  void MakeMachineWithImage(std::vector<std::uint8_t> image) {
    platform::MachineConfig config;
    // MakeMachine overwrites the drives, the start directory and the clock of the config but
    // leaves the image alone, so it is enough to set it here.
    config.memory_image = std::move(image);
    MakeMachine(config);
  }

  // Runs over a source file SRC.BIN holding `bytes`; the report's bytes come back.
  std::string RunOnFile(const std::string& bytes, std::int32_t flags, int min_length,
                        HookLog* log = nullptr, ExtractionResult* result = nullptr) {
    // The file is written anew on each call, so one test can loop over many sources on the same
    // machine.
    WriteHostFile(dir_ / "SRC.BIN", bytes);
    ScanSettings s;
    s.SourceName = "SRC.BIN"_cp866;
    s.ClassFlags = flags;
    // The setting is one byte wide, so min_length has to lie in 0 to 255; 256 would become 0.
    s.MinLength = static_cast<std::uint8_t>(min_length);
    HookLog local;
    // A caller that passes no log still gets working hooks, which write to a local one that is
    // dropped on return.
    HookLog& l = log ? *log : local;
    const ExtractionResult r = RunExtraction(s, l.Hooks());
    if (result) *result = r;
    // The settings name no report, so the run writes under the default name. The result has to be
    // asked for through the pointer, since a failed run also leaves bytes to read here.
    return ReadHostFile(dir_ / "TOLVERN.REP");
  }
};

constexpr std::size_t kMiB = 1 << 20;

// The header line is followed by an empty line; an expected report is this text plus one CR LF
// line per run.
const std::string kFileHeader = Cp("Поиск по файлу SRC.BIN") + "\r\n\r\n";

// ---------------------------------------------------------------------------------------------

TEST(HexText, UpperCaseDigitsWithoutLeadingZeros) {
  EXPECT_EQ(HexText(0), "0"_cp866);
  EXPECT_EQ(HexText(0x40), "40"_cp866);
  EXPECT_EQ(HexText(0xA000), "A000"_cp866);
  EXPECT_EQ(HexText(0xFFFF), "FFFF"_cp866);
  EXPECT_EQ(HexText(0x7), "7"_cp866);
}

TEST(ClassTable, EachClassHoldsExactlyItsBytes) {
  struct Case {
    std::int32_t flag;
    std::vector<std::pair<int, int>> ranges;
  };
  const Case cases[] = {
      {kClassLatin, {{0x41, 0x5A}, {0x61, 0x7A}}},
      {kClassCyrillic, {{0x80, 0xAF}, {0xE0, 0xEF}}},
      {kClassSpace, {{0x20, 0x20}}},
      {kClassDigits, {{0x30, 0x39}}},
      {kClassPunctuation, {{0x21, 0x2E}, {0x3A, 0x40}, {0x5B, 0x5F}, {0x7B, 0x7E}}},
  };
  // Counts the members listed in the cases rather than those of the built tables, so a slip in a
  // range above shows up in the sum: punctuation, for one, is 14 + 7 + 5 + 4 = 30.
  int total = 0;
  for (const Case& c : cases) {
    const ClassTable t = BuildClassTable(c.flag);
    for (int b = 0; b < 256; ++b) {
      bool expected = false;
      for (auto [lo, hi] : c.ranges) expected |= b >= lo && b <= hi;
      EXPECT_EQ(t.Contains(static_cast<std::uint8_t>(b)), expected) << c.flag << " " << b;
      total += expected;
    }
  }
  EXPECT_EQ(total, 52 + 64 + 1 + 10 + 30);
  const ClassTable all = BuildClassTable(kAllClasses);
  // With every class on these bytes still end a run. 0x2F and 0x60 are the gaps between the
  // punctuation ranges, and 0xF0 and 0xF1, Ё and ё in code page 866, lie outside its letter
  // ranges.
  for (int b : {0x00, 0x09, 0x0A, 0x0D, 0x1F, 0x2F, 0x60, 0x7F, 0xB0, 0xDF, 0xF0, 0xF1, 0xFF})
    EXPECT_FALSE(all.Contains(static_cast<std::uint8_t>(b))) << b;
}

// Every vector path's classification is the class table's, for every class word.
TEST(ClassTables, EveryPathClassifiesAsTheTable) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> bytes(4096);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  // The first 256 bytes are every value once in order, so that no value depends on the random draw
  // to be covered.
  for (std::size_t i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  std::uint64_t masks[64];
  for (const VectorPath path : VectorPathsRunHere())
    for (std::int32_t flags = 0; flags < 32; ++flags) {
      const ClassTable t = BuildClassTable(flags);
      const ScanTables tables(t);
      // 4096 bytes make 64 words of 64 bits, which is both the count passed here and the size of
      // masks; changing the length of bytes means changing both.
      KernelFor(path).classify(tables, bytes.data(), 64, masks);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The lowest bit of a word stands for its first byte: byte 65 is bit 1 of word 1.
        const bool bit = (masks[i / 64] >> (i % 64)) & 1;
        ASSERT_EQ(bit, t.Contains(bytes[i])) << VectorPathName(path) << " " << flags << " " << i;
      }
    }
}

// Each encoding's classes over its own character bytes: the 8-bit code pages read as their
// bytes have their letters where they lie, the decoded forms code page 866's, strings' own
// none above 0x7F but "8bit" every one.
TEST(ClassTables, EachEncodingHasItsLettersWhereItsCharactersAre) {
  // Writes the members above 0x7F as hexadecimal ranges, so a mismatch prints as readable text.
  // For code page 866 the run from 80 extends to AF, the scan goes on at B0, and the next run adds
  // " E0-EF".
  const auto high_members = [](Encoding e, std::int32_t flags) {
    const ClassTable t = EncodingClassTable(e, flags);
    std::string ranges;
    for (unsigned b = 0x80; b < 256; ++b) {
      if (!t.Contains(static_cast<std::uint8_t>(b))) continue;
      unsigned last = b;
      while (last + 1 < 256 && t.Contains(static_cast<std::uint8_t>(last + 1))) ++last;
      char range[16];
      std::snprintf(range, sizeof range, "%s%02X-%02X", ranges.empty() ? "" : " ", b, last);
      ranges += range;
      // Continues after the run just written; without this 81 would open a second range inside
      // 80-AF.
      b = last;
    }
    return ranges;
  };
  struct Case {
    Encoding encoding;
    const char* letters;  // the bytes above 0x7F that are Cyrillic letters
  };
  const Case cases[] = {
      {Encoding::kCp866, "80-AF E0-EF"},
      {Encoding::kCp1251, "C0-FF"},
      {Encoding::kKoi8R, "C0-FF"},
      {Encoding::kKoi8U, "C0-FF"},
      {Encoding::kIso88595, "B0-EF"},
      {Encoding::kMacCyrillic, "80-9F DF-FE"},
      {Encoding::kUtf8, "80-AF E0-EF"},
      {Encoding::kUtf32Be, "80-AF E0-EF"},
      {Encoding::kAscii, ""},
      {Encoding::kAscii16Le, ""},
      {Encoding::kEightBit, "80-FF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(high_members(c.encoding, kClassCyrillic), c.letters) << EncodingName(c.encoding);
    // The ASCII classes hold no byte above 0x7F, but for "8bit".
    EXPECT_EQ(high_members(c.encoding, kClassPrintable | kClassWhitespace | kClassLatin),
              c.encoding == Encoding::kEightBit ? "80-FF" : "")
        << EncodingName(c.encoding);
    // The printable class takes in tab, solidus and grave accent, which
    // BuildClassTable(kAllClasses) leaves out, but neither the newline nor 0x7F.
    const ClassTable ascii = EncodingClassTable(c.encoding, kClassPrintable);
    EXPECT_TRUE(ascii.Contains('\t') && ascii.Contains('/') && ascii.Contains('`') &&
                ascii.Contains('~') && !ascii.Contains('\n') && !ascii.Contains(0x7F))
        << EncodingName(c.encoding);
  }
}

TEST(ProgressCells, SixtyFourBitCountsStayWithinTheBar) {
  constexpr std::uint64_t k4G = std::uint64_t{1} << 32;
  struct Case {
    std::uint64_t count, total;
    int filled;
  };
  // The value is count * 50 / total rounded down: 1001 of 2500 is 50050 / 2500 = 20, and one byte
  // short of the end still shows 49. The row with 2^63 has a product that does not fit in 64 bits
  // either. A count above the total, or a total of zero, gives the full bar of 50.
  const Case cases[] = {
      {1, 16, 3},
      {1, 2500, 0},
      {1001, 2500, 20},
      {2001, 2500, 40},
      {1001, 1001, 50},
      {1, k4G, 0},               // a 32-bit total would be 0 here
      {k4G / 2, k4G, 25},        // a 32-bit product would overflow
      {3 * (k4G / 4), k4G, 37},  //
      {k4G, k4G, 50},            //
      {k4G + 1, k4G + 1, 50},    //
      {k4G, k4G + 1, 49},        //
      {std::uint64_t{1} << 63, ~std::uint64_t{0}, 25},
      {5, 4, 50},  // the file grew after its size was taken
      {1, 0, 50},  // it was empty then
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgressCells(c.count, c.total), c.filled) << c.count << " / " << c.total;
  // Below 4 GiB the value is the 32-bit formula's.
  for (std::uint32_t total : {1u, 7u, 999u, 1000u, 123457u, 0xFFFFFFFFu})
    for (std::uint32_t count = 1; count <= total && count < 1000000; count += 997)
      EXPECT_EQ(ProgressCells(count, total), static_cast<int>(std::uint64_t{count} * 50 / total));
}

// ---------------------------------------------------------------------------------------------
// Reports and hooks

TEST_F(EngineTest, EdgeCasesGiveTheseReports) {
  struct Case {
    const char* name;
    std::string source;
    std::int32_t flags;
    int min;
    std::string lines;  // after the header
  };
  // A run is written only if it has at least min bytes, and one that reaches the end of the source
  // is ended there with its own CR LF. In "ab1cdefgh\n" the digit cuts off "ab", too short for 5,
  // and "cdefgh" stays. With a minimum of 0 even an empty run counts, so the second of two
  // outsiders in a row writes an empty line.
  const Case cases[] = {
      {"empty source", "", kClassLatin | kClassSpace, 5, ""},
      {"no class selected", "hello world, the quick brown fox", 0, 5, ""},
      {"short runs dropped", "ab1cdefgh\n", kClassLatin, 5, "cdefgh\r\n"},
      {"run of MinLength at the end", "12abcde", kClassLatin, 5, "abcde\r\n"},
      {"run of MinLength - 1 dropped", "12abcd", kClassLatin, 5, ""},
      {"1000 letters", std::string(1000, 'q'), kClassLatin, 5, std::string(1000, 'q') + "\r\n"},
      {"solidus in no class", "a/b", kAllClasses, 3, ""},
      {"grave accent in no class", "abc`def", kAllClasses, 3, "abc\r\ndef\r\n"},
      {"CR LF end runs", "hello\r\nworld", kClassLatin, 5, "hello\r\nworld\r\n"},
      {"tab ends runs", "hello\tworld", kAllClasses, 5, "hello\r\nworld\r\n"},
      {"space joins words", "hello world", kClassLatin | kClassSpace, 5, "hello world\r\n"},
      {"space not selected", "hello world", kClassLatin, 5, "hello\r\nworld\r\n"},
      {"MinLength 1",
       "a\x01"
       "b\x02\x03"
       "c",
       kClassLatin, 1, "a\r\nb\r\nc\r\n"},
      {"Cyrillic letters", Cp("Привет, мир! Ёлка") + "\xB0" + Cp("тест"), kClassCyrillic, 3,
       Cp("Привет") + "\r\n" + Cp("мир") + "\r\n" + Cp("лка") + "\r\n" + Cp("тест") + "\r\n"},
      {"digits and punctuation", "x(12.5)+[3]~z", kClassDigits | kClassPunctuation, 4,
       "(12.5)+[3]~\r\n"},
      {"long run over a progress step", std::string(999, 'A') + "BC" + std::string(1500, 'd'),
       kClassLatin, 5, std::string(999, 'A') + "BC" + std::string(1500, 'd') + "\r\n"},
      {"MinLength 0: every outsider ends a line",
       "ab\x01\x01"
       "c",
       kClassLatin, 0, "ab\r\n\r\nc\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOnFile(c.source, c.flags, c.min), kFileHeader + c.lines) << c.name;
  }
}

TEST_F(EngineTest, RunsLongerThan255BytesAreWrittenWhole) {
  // The minimum goes up to 255, the largest the one-byte setting holds, while the runs start at
  // 256 and so are longer than all of these.
  for (int min : {5, 70, 254, 255}) {
    std::string source;
    std::string expected;
    // 70000 passes 64 KiB and 300000 is longer than a read block of 256 KiB, so at least one run
    // has to be carried across a block edge without a break or a lost byte.
    for (std::size_t len : {256u, 300u, 1000u, 70000u, 300000u}) {
      // The letter depends on the length, 256 % 26 = 22 giving 'w', and stays within a to z, so
      // each run is wholly of the Latin class.
      const std::string run(len, static_cast<char>('a' + len % 26));
      source += run + "\n";
      expected += run + "\r\n";
    }
    EXPECT_EQ(RunOnFile(source, kClassLatin, min), kFileHeader + expected) << min;
  }
}

TEST_F(EngineTest, EveryByteValueOfEachClassIsFound) {
  std::string source;
  for (int b = 0; b < 256; ++b) {
    source += static_cast<char>(b);
    // NUL is in no class, so it parts the neighbours; without it the letters a to z would come out
    // as one line instead of 26.
    source += '\0';
  }
  // Takes the class bits 1, 2, 4, 8 and 16 one at a time.
  for (std::int32_t flag = 1; flag <= 16; flag <<= 1) {
    const ClassTable t = BuildClassTable(flag);
    std::string expected;
    for (int b = 0; b < 256; ++b)
      if (t.Contains(static_cast<std::uint8_t>(b))) expected += std::string(1, char(b)) + "\r\n";
    EXPECT_EQ(RunOnFile(source, flag, 1), kFileHeader + expected) << flag;
  }
}

TEST_F(EngineTest, HooksComeInOrderWithProgressEveryThousandBytes) {
  struct Case {
    std::size_t size;
    std::vector<int> progress;
  };
  // Progress is due at byte 1 and then each 1000 bytes later, with the count reached as its value.
  // 1000 bytes therefore give one call, 1 * 50 / 1000 = 0, and 1001 bytes a second one at the last
  // byte, which is 50. An empty source gives none.
  const Case cases[] = {
      {0, {}},         {1, {50}},           {999, {0}},   {1000, {0}},
      {1001, {0, 50}}, {2500, {0, 20, 40}}, {256001, {}},  // checked below
  };
  for (const Case& c : cases) {
    HookLog log;
    ExtractionResult result;
    RunOnFile(std::string(c.size, 'x'), kClassLatin, 5, &log, &result);
    EXPECT_EQ(result, ExtractionResult::kCompleted);
    const std::vector<std::string> order =
        c.size == 0 ? std::vector<std::string>{"begin", "end"}
                    : std::vector<std::string>{"begin", "progress", "end"};
    EXPECT_EQ(log.events, order) << c.size;
    if (c.size == 256001) {
      // The counts 1, 1001 and so on to 256001 are 257 steps.
      ASSERT_EQ(log.progress.size(), 257u);
      for (std::size_t i = 0; i < log.progress.size(); ++i)
        EXPECT_EQ(log.progress[i], static_cast<int>((1000 * i + 1) * 50 / 256001)) << i;
    } else {
      EXPECT_EQ(log.progress, c.progress) << c.size;
    }
  }
}

// The source is read 256 KiB at a time: the progress due inside each block, and only those,
// are reported, with the values of the count reached byte by byte.
TEST_F(EngineTest, ProgressAcrossReadBlocksIsThatOfTheByteCount) {
  // Works the values out from the size alone, with no notion of blocks, so a step lost or doubled
  // at a block edge makes the vectors differ.
  auto expected = [](std::uint64_t size) {
    std::vector<int> v;
    for (std::uint64_t count = 1; count <= size; count += 1000)
      v.push_back(static_cast<int>(count * 50 / size));
    return v;
  };
  constexpr std::size_t kBlock = 256 * 1024;
  // The sizes sit just below, at and just above the 262144-byte block. 262001 and 263001 are of
  // the form 1000 * n + 1, so progress is due at their very last byte: in the first block for one,
  // in the second for the other.
  for (std::size_t size : {kBlock - 1, kBlock, kBlock + 1, std::size_t{262001}, std::size_t{263001},
                           2 * kBlock, 2 * kBlock + 1, 3 * kBlock + 1000}) {
    HookLog log;
    // A full stop is not in the Latin class, so no runs are written and only the progress matters.
    RunOnFile(std::string(size, '.'), kClassLatin, 5, &log);
    EXPECT_EQ(log.progress, expected(size)) << size;
  }
  // Memory ranges of 16383, 16384 and 16385 paragraphs.
  for (std::int32_t paragraphs : {16383, 16384, 16385}) {
    ScanSettings s;
    s.FirstSegment = 0x1000;
    // The last segment belongs to the range, hence the - 1. 16384 paragraphs of 16 bytes are
    // exactly one block of 262144 bytes, and the other two lengths fall one paragraph to either
    // side.
    s.LastSegment = 0x1000 + paragraphs - 1;
    HookLog log;
    EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kCompleted);
    EXPECT_EQ(log.progress, expected(std::uint64_t(paragraphs) * 16)) << paragraphs;
  }
}

TEST_F(EngineTest, MemoryRangeReadsFromOffset0OfTheFirstToOffset15OfTheLast) {
  std::vector<std::uint8_t> image(kMiB, 0);
  const std::string bios = "BIOS area 16 by";  // 15 bytes + one more below
  // Segment 0x40 starts at 0x40 * 16 = 0x400. The text has 15 bytes and an X fills the sixteenth,
  // so the paragraph is one unbroken run.
  for (std::size_t i = 0; i < 16; ++i) image[0x400 + i] = i < bios.size() ? bios[i] : 'X';
  // This letter and the R below touch the run on both sides: a range one byte too wide would show
  // one of them in the report.
  image[0x3FF] = 'Q';  // just before 0040:0000
  image[0x410] = 'R';  // just after 0040:000F
  const std::string text = "Text at the last paragraph";
  // The text is 26 bytes long and starts at 0xFFFE6, so its first 10 bytes lie in paragraph FFFE
  // and the other 16 fill FFFF up to the last byte of the image.
  for (std::size_t i = 0; i < text.size(); ++i) image[0xFFFF0 - 10 + i] = text[i];
  MakeMachineWithImage(image);

  struct Case {
    std::int32_t first, last;
    std::string header, lines;
    std::vector<int> progress;
  };
  // One paragraph gives 1 * 50 / 16 = 3 for its only progress step, and two give 1 * 50 / 32 = 1.
  const Case cases[] = {
      {0x40, 0x40, "40 - 40", "BIOS area 16 byX\r\n", {3}},
      {0xFFFE, 0xFFFF, "FFFE - FFFF", "Text at the last paragraph\r\n", {1}},
      {0xA000, 0xAFFF, "A000 - AFFF", "", {}},  // checked for its header only
  };
  for (const Case& c : cases) {
    ScanSettings s;
    s.FirstSegment = c.first;
    s.LastSegment = c.last;
    s.ClassFlags = kAllClasses;
    HookLog log;
    EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kCompleted);
    const std::string report = ReadHostFile(dir_ / "TOLVERN.REP");
    EXPECT_EQ(report.substr(0, report.find('\r')), Cp("Поиск по сегментам ") + c.header);
    if (c.first == 0xA000) {
      // Steps fall at 1, 1001 and so on to 65001, which makes 66.
      EXPECT_EQ(log.progress.size(), 66u);  // 65536 bytes
      continue;
    }
    EXPECT_EQ(report, Cp("Поиск по сегментам ") + c.header + "\r\n\r\n" + c.lines);
    EXPECT_EQ(log.progress, c.progress);
  }
}

TEST_F(EngineTest, ByteSourceOperationsReadFilesAndMemory) {
  std::vector<std::uint8_t> image(kMiB, 0);
  // Segments 0x123 to 0x125 are three paragraphs, 48 bytes from 0x1230. They are numbered from 1,
  // so that a read outside the range, where the image is zero, cannot pass for one of them.
  for (std::uint32_t i = 0; i < 48; ++i) image[0x1230 + i] = static_cast<std::uint8_t>(i + 1);
  MakeMachineWithImage(image);

  // One ByteSource serves all the cases below, so it also has to open again properly after Close,
  // after an empty range and after a refused one.
  ByteSource source;
  ScanSettings s;
  s.FirstSegment = 0x123;
  s.LastSegment = 0x125;
  ASSERT_TRUE(source.OpenSource(s));
  EXPECT_EQ(source.SourceSize(), 48u);
  std::vector<std::uint8_t> got;
  while (!source.SourceAtEnd()) got.push_back(source.ReadSourceByte());
  ASSERT_EQ(got.size(), 48u);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i + 1);
  source.Close();

  // A range with first above last is opened (only the sum is tested) but holds nothing.
  s.FirstSegment = 5;
  s.LastSegment = 2;
  ASSERT_TRUE(source.OpenSource(s));
  EXPECT_TRUE(source.SourceAtEnd());
  EXPECT_EQ(source.SourceSize(), 0u);
  // These segments sum to 0, so the range is refused, where 5 + 2 = 7 was opened.
  s.FirstSegment = s.LastSegment = 0;
  EXPECT_FALSE(source.OpenSource(s));

  WriteHostFile(dir_ / "data.bin", "xyz");
  // Both segments are still 0 here, so it is the name that makes the source a file.
  s.SourceName = "data.bin"_cp866;
  ASSERT_TRUE(source.OpenSource(s));
  EXPECT_EQ(source.SourceSize(), 3u);
  std::string bytes;
  while (!source.SourceAtEnd()) bytes += static_cast<char>(source.ReadSourceByte());
  EXPECT_EQ(bytes, "xyz");
  EXPECT_FALSE(source.ReadFailed());
  source.Close();
  s.SourceName = "MISSING.BIN"_cp866;
  EXPECT_FALSE(source.OpenSource(s));

  // Sizes of 4 GiB and more are not cut to 32 bits (a sparse file costs no disk).
  const std::uint64_t huge = (std::uint64_t{5} << 30) + 7;
  WriteHostFile(dir_ / "huge.bin", "");
  std::error_code ec;
  fs::resize_file(dir_ / "huge.bin", huge, ec);
  // Where the host's file system refuses a file of this size, the check is passed over rather than
  // failed.
  if (!ec) {
    s.SourceName = "huge.bin"_cp866;
    ASSERT_TRUE(source.OpenSource(s));
    EXPECT_EQ(source.SourceSize(), huge);
    source.Close();
  }
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(EngineTest, NoSourceLeavesAnEmptyReportAndSaysSo) {
  // Old contents are put there to show that the report is emptied although the run never starts.
  // Only the first name meets them; the later ones find the file already empty.
  WriteHostFile(dir_ / "TOLVERN.REP", "old contents");
  for (const char* name : {"", "MISSING.BIN", "NODIR\\X.BIN"}) {
    ScanSettings s;
    s.SourceName = Text::FromBytes(name);
    HookLog log;
    EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kNotStarted) << name;
    // The failure is the only event: neither begin nor end is called for a run that did not start.
    EXPECT_EQ(log.events, std::vector<std::string>{"failure Неоткуда читать"}) << name;
    EXPECT_TRUE(fs::exists(dir_ / "TOLVERN.REP"));
    EXPECT_EQ(ReadHostFile(dir_ / "TOLVERN.REP"), "") << name;
  }
}

TEST_F(EngineTest, ReportThatCannotBeCreatedStopsTheRun) {
  ScanSettings s;
  // The source is a valid memory range, so the report's missing directory is the only thing that
  // can stop the run.
  s.FirstSegment = 0x40;
  s.LastSegment = 0x40;
  s.ReportName = "NODIR\\OUT.REP"_cp866;
  HookLog log;
  EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kNotStarted);
  EXPECT_EQ(log.events, std::vector<std::string>{"failure Не могу открыть выходной файл"});
}

// A report that reaches the source file, by whatever DOS or host route, would empty it before
// it is read: it cannot be opened, and nothing is created or changed.
TEST_F(EngineTest, ReportThatIsTheSourceFileItselfCannotBeOpened) {
  const std::string kept = "Important\r\n";
  WriteHostFile(dir_ / "data.txt", kept);
  WriteHostFile(dir_ / "data file.txt", kept);
  fs::create_directory(dir_ / "sub");
  // A symbolic and a hard link give the same file further names. Comparing the spelled paths would
  // not reveal this, so the run has to compare the files themselves.
  fs::create_symlink(dir_ / "data.txt", dir_ / "link.txt");
  fs::create_hard_link(dir_ / "data.txt", dir_ / "sub" / "hard.txt");
  struct Case {
    const char* source;
    const char* report;
  };
  // The pairs differ in letter case, drive, kind of slash, a detour through SUB, the short form
  // DATAFI~1.TXT of a long name, or a link, and each is tried with the source as well as the
  // report in the odd form or in the plain one.
  const Case cases[] = {
      {"data.txt", "data.txt"},           {"data.txt", "DATA.TXT"},
      {"DATA.TXT", "C:\\data.txt"},       {"data.txt", "SUB\\..\\DATA.TXT"},
      {"DATA.TXT", "C:/sub/../Data.Txt"}, {"DATAFI~1.TXT", "data file.txt"},
      {"data file.txt", "datafi~1.txt"},  {"data.txt", "LINK.TXT"},
      {"link.txt", "data.txt"},           {"sub\\hard.txt", "DATA.TXT"},
  };
  for (const Case& c : cases) {
    ScanSettings s;
    s.SourceName = Text::FromBytes(c.source);
    s.ReportName = Text::FromBytes(c.report);
    HookLog log;
    EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kNotStarted) << c.report;
    EXPECT_EQ(log.events, std::vector<std::string>{"failure Не могу открыть выходной файл"})
        << c.source << " / " << c.report;
    EXPECT_EQ(ReadHostFile(dir_ / "data.txt"), kept) << c.report;
    EXPECT_EQ(ReadHostFile(dir_ / "data file.txt"), kept) << c.report;
    // The refusal is told through the hook and the result alone and must not leave an error code
    // for the next file operation to trip over.
    EXPECT_EQ(platform::TakeIoError(), 0) << c.report;
  }
  // Host names tell letter case apart, so a file created under the DOS spelling would appear
  // beside data.txt.
  EXPECT_FALSE(fs::exists(dir_ / "DATA.TXT"));
  EXPECT_FALSE(fs::exists(dir_ / "TOLVERN.REP"));

  // Another file, and the devices, are reports as before.
  for (const char* report : {"OTHER.REP", "NUL", "data.rep"}) {
    ScanSettings s;
    s.SourceName = "data.txt"_cp866;
    s.ReportName = Text::FromBytes(report);
    HookLog log;
    EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kCompleted) << report;
  }
  EXPECT_EQ(ReadHostFile(dir_ / "OTHER.REP"),
            Cp("Поиск по файлу data.txt") + "\r\n\r\nImportant\r\n");
}

// A host name may hold a control character that no DOS name has; the header stays one line.
TEST_F(EngineTest, HeaderShowsControlCharactersOfTheNameAsQuestionMarks) {
  WriteHostFile(dir_ / "a\nb\tc\x7f.bin", "hello");
  ScanSettings s;
  s.SourceName = Text::FromBytes("a\nb\tc\x7f.bin");
  HookLog log;
  EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kCompleted);
  // Only the header line is altered: the source was opened under its real name, or "hello" would
  // not be here.
  EXPECT_EQ(ReadHostFile(dir_ / "TOLVERN.REP"),
            Cp("Поиск по файлу a?b?c?.bin") + "\r\n\r\nhello\r\n");
}

TEST_F(EngineTest, PendingErrorIsDiscardedBeforeTheReportIsCreated) {
  platform::ChangeDir("NOSUCHDIR"_cp866);  // leaves a code pending
  HookLog log;
  ExtractionResult result;
  EXPECT_EQ(RunOnFile("hello world", kClassLatin, 5, &log, &result),
            kFileHeader + "hello\r\nworld\r\n");
  EXPECT_EQ(result, ExtractionResult::kCompleted);
  EXPECT_EQ(platform::TakeIoError(), 0);
}

TEST_F(EngineTest, ReportLostToAFullDiskIsToldToTheCaller) {
  if (!test_support::FullDeviceIsThere()) GTEST_SKIP() << test_support::NoFullDevice();
  fs::create_symlink(test_support::FullDevice(), dir_ / "FULL.REP");
  // 100000 + 1 + 10 = 100011 bytes, enough for the loss to be noticed while the source is still
  // being read.
  WriteHostFile(dir_ / "SRC.BIN", std::string(100000, 'a') + "\n" + std::string(10, 'b'));
  ScanSettings s;
  s.SourceName = "SRC.BIN"_cp866;
  s.ReportName = "FULL.REP"_cp866;
  HookLog log;
  const ExtractionResult result = RunExtraction(s, log.Hooks());
  EXPECT_EQ(result, ExtractionResult::kReportWriteFailed);
  EXPECT_EQ(ExtractionResultMessage(result), "Ошибка записи в выходной файл"_cp866);
  // The source was still read to its end, and the hooks ran as in any run.
  EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "progress", "end"}));
  // Steps at 1, 1001 and so on to 100001 make 101, the same as for a report that could be written.
  EXPECT_EQ(log.progress.size(), 101u);

  // The next run starts clean.
  s.ReportName = "TOLVERN.REP"_cp866;
  EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kCompleted);
  // A small report, lost only when it is written out at the close, is caught as well.
  s.ReportName = "FULL.REP"_cp866;
  // With only a header and at most one short line to write, nothing fails until the close.
  WriteHostFile(dir_ / "SRC.BIN", "tiny");
  EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kReportWriteFailed);
}

TEST_F(EngineTest, SourceThatFailsToReadIsToldToTheCaller) {
  // A process's own memory opens, but reading it at offset 0 fails.
  fs::create_symlink("/proc/self/mem", dir_ / "MEM.BIN");
  ScanSettings s;
  s.SourceName = "MEM.BIN"_cp866;
  HookLog log;
  const ExtractionResult result = RunExtraction(s, log.Hooks());
  if (result == ExtractionResult::kNotStarted) GTEST_SKIP() << "no /proc";
  // No progress entry, because the read fails before the first byte is counted.
  EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(result, ExtractionResult::kSourceReadFailed);
  EXPECT_EQ(ExtractionResultMessage(result), "Ошибка чтения входного файла"_cp866);
  // A completed run has no message, so a caller can show the text whenever it is not empty.
  EXPECT_EQ(ExtractionResultMessage(ExtractionResult::kCompleted), Text());
}

TEST_F(EngineTest, LongNamesAndReadOnlySourcesOpen) {
  const std::string long_dir(60, 'd');
  const std::string long_file = std::string(70, 'f') + ".bin";
  fs::create_directories(dir_ / long_dir);
  WriteHostFile(dir_ / long_dir / long_file, "found it");
  fs::permissions(dir_ / long_dir / long_file, fs::perms::owner_read | fs::perms::group_read);
  ScanSettings s;
  // The name has 60 + 1 + 74 = 135 characters. Source and report use different slashes, so both
  // kinds are tried with long names.
  s.SourceName = Text::FromBytes(long_dir + "\\" + long_file);
  ASSERT_GT(s.SourceName.size(), 79u);
  s.ReportName = Text::FromBytes(long_dir + "/" + std::string(90, 'r'));
  fs::path report = dir_ / long_dir / std::string(90, 'r');
  // The report exists beforehand, and the run has to find this very file by its 90-letter name.
  WriteHostFile(report, "");
  HookLog log;
  EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kCompleted);
  EXPECT_EQ(ReadHostFile(report),
            Cp("Поиск по файлу ") + s.SourceName.str() + "\r\n\r\nfound it\r\n");
  // The file is unchanged and was not opened for writing.
  EXPECT_EQ(ReadHostFile(dir_ / long_dir / long_file), "found it");

  // A name that only agrees in its first 79 characters is not taken for this one.
  s.SourceName = Text::FromBytes(long_dir + "\\" + std::string(70, 'f') + ".bix");
  EXPECT_EQ(RunExtraction(s, log.Hooks()), ExtractionResult::kNotStarted);
}

// ---------------------------------------------------------------------------------------------
// The bulk path against the algorithm read one byte at a time

std::string ReferenceReport(const std::string& header, const std::string& source,
                            std::int32_t flags, std::size_t min_length) {
  const ClassTable t = BuildClassTable(flags);
  std::string out = header + "\r\n\r\n";
  std::string buffer;
  bool reached = false;
  for (char ch : source) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (t.Contains(c)) {
      buffer += ch;
    } else {
      if (reached) out += buffer + "\r\n";
      buffer.clear();
      reached = false;
    }
    // Tested after every byte, outsiders included, so with a minimum of 0 it is true again right
    // after a run has ended.
    if (buffer.size() >= min_length) reached = true;
    while (buffer.size() > min_length) {
      out += buffer[0];
      buffer.erase(0, 1);
    }
  }
  if (reached) out += buffer + "\r\n";
  return out;
}

TEST_F(EngineTest, BulkPathEqualsTheByteByByteAlgorithm) {
  std::mt19937 rng(12345);
  // Sources mixing runs of members of every length with random bytes, so that run edges fall
  // everywhere in the 64-byte words, the 1000-byte progress steps and the read blocks.
  auto make_source = [&](std::size_t size) {
    std::string s;
    while (s.size() < size) {
      const int kind = rng() % 4;
      // Kinds 0, 1 and 2 give printable stretches of up to 7, 79 and 19 bytes, and kind 3 up to 19
      // bytes of any value.
      const std::size_t len = kind == 0 ? rng() % 8 : kind == 1 ? rng() % 80 : rng() % 20;
      for (std::size_t i = 0; i < len; ++i) {
        if (kind == 3)
          s += static_cast<char>(rng());
        else
          s += static_cast<char>(0x20 + rng() % 0x5F);  // printable
      }
      // About one round in 50 adds up to 1999 copies of one capital letter, for runs that cover
      // many whole words and cross progress steps.
      if (rng() % 50 == 0) s += std::string(rng() % 2000, static_cast<char>('A' + rng() % 26));
    }
    // The last stretch may overshoot, so the source is cut to the exact size, possibly in the
    // middle of a run.
    s.resize(size);
    return s;
  };
  const std::string small = make_source(3000);
  const std::string large = make_source(600000);
  for (std::int32_t flags = 0; flags < 32; ++flags) {
    // The minimums lie close together around 64, the width of a mask word, and again at the top of
    // the one-byte range.
    for (int min : {1, 2, 3, 5, 8, 31, 62, 63, 64, 65, 70, 127, 200, 254, 255}) {
      ASSERT_EQ(RunOnFile(small, flags, min),
                ReferenceReport(Cp("Поиск по файлу SRC.BIN"), small, flags, min))
          << flags << " " << min;
    }
  }
  // 600000 bytes take three read blocks. Fewer class words and minimums are tried on them, since
  // the reference loop handles each byte singly.
  for (std::int32_t flags : {kClassLatin | kClassSpace, kAllClasses, kClassCyrillic | kClassDigits})
    for (int min : {3, 5, 64, 250})
      ASSERT_EQ(RunOnFile(large, flags, min),
                ReferenceReport(Cp("Поиск по файлу SRC.BIN"), large, flags, min))
          << flags << " " << min;
}

}  // namespace
