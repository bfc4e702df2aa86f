// tolvern-scan's scan for the shell (WriteSourceRuns) against a small reference written byte by
// byte from the rules: each encoding decoded into code points, the classes over characters, every
// run of at least the minimum, written in each format. Every encoding and format, any number of
// jobs, any chunk size, every vector path and parts cut anywhere give the reference's bytes;
// the same text in all seven encodings gives the same runs and the same report; several
// encodings come out in order of offset, ties in the list's order; JSON Lines parse with a
// real parser and agree with the lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/cp866.h"
#include "engine/byte_source.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/json_format.h"
#include "engine/spill_queue.h"
#include "engine/text_scan.h"
#include "engine/vector_path.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/program.h"
#include "tests/common/host_files.h"
#include "tests/engine/encoded_text.h"
#include "tests/engine/engine_machine.h"
#include "tests/engine/offset_format.h"
#include "tests/engine/string_output.h"
#include "tests/engine/text_scan_reference.h"

using namespace base;
using namespace tolvern;

namespace {

namespace fs = std::filesystem;

using encoded_text::Encode;
using test_support::ReadHostFile;
using test_support::WriteHostFile;
using text_scan_reference::ReferenceRuns;
using text_scan_reference::RefRun;

const std::string kHeader = cp866::FromUtf8("Поиск по файлу SRC.BIN") + "\r\n\r\n";

struct FormatChoice {
  const char* name;
  ScanFormat format;
  LinesOptions lines;
};

const FormatChoice kFormats[] = {
    {"report", ScanFormat::kReport, {}},
    {"lines", ScanFormat::kLines, {}},
    {"lines -t x -f", ScanFormat::kLines, {LinesEncoding::kUtf8, LinesRadix::kHex, true}},
    {"lines -t d cp866", ScanFormat::kLines, {LinesEncoding::kCp866, LinesRadix::kDecimal, false}},
    {"lines -t o -f cp866", ScanFormat::kLines, {LinesEncoding::kCp866, LinesRadix::kOctal, true}},
    {"json", ScanFormat::kJson, {}},
};

const std::string kName = "dir/файл \"1\".bin";

// What the format makes of the runs; the report's header when the part begins the source.
std::string ReferenceOutput(const FormatChoice& f, const std::vector<RefRun>& runs, bool header) {
  return text_scan_reference::ReferenceOutput(f.format, f.lines, kName, R"(dir/файл \"1\".bin)",
                                              runs, header ? kHeader : "");
}

// ---------------------------------------------------------------------------------------------
// Sources

// A code point of every kind: members of each class, the extended letters and their
// neighbours, controls, the excluded ASCII, other letters and symbols, and (for UTF-8 and
// UTF-16) characters of four bytes.
char32_t RandomCodePoint(std::mt19937& rng) {
  static const char32_t kOthers[] = {U'Ё',   U'ё',    U'Є',     U'є',   U'І',   U'і', U'Ї',
                                     U'ї',   U'Ґ',    U'ґ',     U'Ў',   U'ў',   U'№', 0x0400,
                                     0x0450, 0x045F,  0x048F,   0x0492, 0x2115, U'é', U'€',
                                     0x4E2D, 0x1F600, 0x10FFFF, 0xFFFD, 0x00A0};
  switch (rng() % 10) {
    case 0:
    case 1:
    case 2:
      return 'a' + rng() % 26;
    case 3:
    case 4:
      return 0x410 + rng() % 64;
    case 5:
      return ' ';
    case 6:
      return 0x20 + rng() % 0x5F;
    case 7:
      return rng() % 0x20;
    case 8:
      return U"/`\x7F"[rng() % 3];
    default:
      return kOthers[rng() % std::size(kOthers)];
  }
}

// Runs of text of every length among other characters, encoded, with now and then bytes of no
// encoding in between (a lone continuation, a cut sequence, an odd byte that shifts UTF-16).
std::string MixedSource(Encoding e, std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    const unsigned kind = rng() % 10;
    std::u32string text;
    const std::size_t length = kind == 0 ? 300 + rng() % 3000 : kind < 5 ? rng() % 40 : rng() % 6;
    for (std::size_t i = 0; i < length; ++i)
      text += kind < 5 && rng() % 8 != 0 ? (rng() % 2 ? 'a' + rng() % 26 : 0x410 + rng() % 64)
                                         : RandomCodePoint(rng);
    s += Encode(e, text);
    if (kind == 9) s += static_cast<char>(rng());
  }
  s.resize(size);
  return s;
}

// ---------------------------------------------------------------------------------------------
// The machine under test

class TextScanTest : public EngineMachineTest {
 protected:
  TextScanTest() : EngineMachineTest("text-scan") {}

  static TextScan Scan(const std::vector<Encoding>& encodings, const FormatChoice& f,
                       std::int32_t flags, unsigned min, const ScanPlan& plan = {}) {
    TextScan scan;
    scan.settings.SourceName = "SRC.BIN"_cp866;
    scan.settings.ClassFlags = flags;
    scan.min_length = min;
    scan.encodings = encodings;
    scan.format = f.format;
    scan.lines = f.lines;
    scan.name = kName;
    scan.plan = plan;
    return scan;
  }

  // The output of a scan of SRC.BIN (or, with no SourceName, the memory) as it stands.
  std::string Output(const TextScan& scan, const ExtractionHooks& hooks = {},
                     TextScanResult* result = nullptr) {
    ByteSource source;
    EXPECT_TRUE(source.OpenSource(scan.settings));
    StringOutput out;
    const TextScanResult r = WriteSourceRuns(scan, source, out, hooks);
    EXPECT_TRUE(r.ok());
    if (result != nullptr) *result = r;
    return out.bytes();
  }
};

std::string Where(Encoding e, const FormatChoice& f, std::int32_t flags, unsigned min,
                  const ScanPlan& plan) {
  return std::string(EncodingName(e)) + " " + f.name + " flags " + std::to_string(flags) + " min " +
         std::to_string(min) + " jobs " + std::to_string(plan.jobs) + " chunk " +
         std::to_string(plan.chunk_bytes) + " part " + std::to_string(plan.first_byte) + ":" +
         std::to_string(plan.end_byte);
}

// ---------------------------------------------------------------------------------------------
// The tests

// Each encoding's text with every kind of character, in every format, for any jobs and chunk
// sizes (chunks of one and a few bytes cut inside every character).
TEST_F(TextScanTest, EveryEncodingAndFormatWritesTheReference) {
  for (const Encoding e : kEveryEncoding) {
    const std::string source = MixedSource(e, 20000, 1 + static_cast<unsigned>(e));
    const std::string small = source.substr(0, 2500);
    for (const FormatChoice& f : kFormats) {
      WriteHostFile(dir_ / "SRC.BIN", source);
      for (const std::int32_t flags :
           {kAllClasses, kClassLatin | kClassSpace, kClassCyrillic,
            kClassPrintable | kClassWhitespace, kAllClasses | kClassExtended,
            kClassExtended | kClassSpace}) {
        for (const unsigned min : {1u, 4u, 70u}) {
          const std::string want = ReferenceOutput(f, ReferenceRuns(source, {e}, flags, min), true);
          for (const ScanPlan& plan : {Plan(1, 0), Plan(2, 1000), Plan(4, 4103)})
            ASSERT_EQ(Output(Scan({e}, f, flags, min, plan)), want)
                << Where(e, f, flags, min, plan);
        }
      }
      WriteHostFile(dir_ / "SRC.BIN", small);
      for (const std::int32_t flags : {kAllClasses, kAllClasses | kClassExtended}) {
        for (const unsigned min : {1u, 4u}) {
          const std::string want = ReferenceOutput(f, ReferenceRuns(small, {e}, flags, min), true);
          for (const ScanPlan& plan : {Plan(1, 1), Plan(3, 1), Plan(8, 7), Plan(1, 2)})
            ASSERT_EQ(Output(Scan({e}, f, flags, min, plan)), want)
                << Where(e, f, flags, min, plan);
        }
      }
    }
  }
}

// Every vector path finds the runs of every encoding alike, with one job and with many.
TEST_F(TextScanTest, EveryVectorPathGivesTheSame) {
  for (const Encoding e : kEveryEncoding) {
    const std::string source = MixedSource(e, 100000, 20 + static_cast<unsigned>(e));
    WriteHostFile(dir_ / "SRC.BIN", source);
    for (const std::int32_t flags : {kAllClasses, kAllClasses | kClassExtended}) {
      const std::string want =
          ReferenceOutput(kFormats[2], ReferenceRuns(source, {e}, flags, 5), true);
      for (VectorPath path : VectorPathsRunHere()) {
        UseVectorPath(path);
        for (unsigned jobs = 1; jobs <= 8; ++jobs) {
          const ScanPlan plan = Plan(jobs, jobs > 1 ? 4096 + jobs : 0);
          ASSERT_EQ(Output(Scan({e}, kFormats[2], flags, 5, plan)), want)
              << VectorPathName(path) << " " << Where(e, kFormats[2], flags, 5, plan);
        }
      }
    }
  }
}

// One text, with every member and Ё ё, controls and excluded ASCII between its runs, in each of
// the seven encodings: the same runs, and byte for byte the same report as its code page 866
// form.
TEST_F(TextScanTest, TheSameTextInEveryEncodingGivesTheSameRuns) {
  std::mt19937 rng(5);
  std::u32string text = U"Привет, мир! Hello, world 2026; ЁЖИК ёжик съел 7 яблок\tконец/начало";
  for (int i = 0; i < 20000; ++i) {
    const unsigned k = rng() % 12;
    text += k < 4    ? U'a' + rng() % 26
            : k < 8  ? 0x410 + rng() % 64
            : k == 8 ? (rng() % 2 ? U'Ё' : U'ё')
            : k == 9 ? U"\n\t/`\x7F\x01"[rng() % 6]
                     : 0x20 + rng() % 0x5F;
  }
  const std::string cp866_form = Encode(Encoding::kCp866, text);
  WriteHostFile(dir_ / "SRC.BIN", cp866_form);
  std::string report, lines;
  for (const std::int32_t flags : {kAllClasses, kClassCyrillic | kClassSpace}) {
    WriteHostFile(dir_ / "SRC.BIN", cp866_form);
    const std::string want_report = Output(Scan({Encoding::kCp866}, kFormats[0], flags, 3));
    const std::string want_lines = Output(Scan({Encoding::kCp866}, kFormats[1], flags, 3));
    ASSERT_GT(std::count(want_lines.begin(), want_lines.end(), '\n'), 300);
    for (const Encoding e : kEveryEncoding) {
      if (!HasCyrillic(e)) continue;  // strings' own encodings hold no Cyrillic
      WriteHostFile(dir_ / "SRC.BIN", Encode(e, text));
      EXPECT_EQ(Output(Scan({e}, kFormats[0], flags, 3, Plan(4, 333))), want_report)
          << EncodingName(e);
      EXPECT_EQ(Output(Scan({e}, kFormats[1], flags, 3)), want_lines) << EncodingName(e);
    }
  }
}

// The outputs of consecutive parts, cut anywhere (inside characters, at odd bytes of UTF-16
// units, inside runs), put together are the whole, for each encoding, several at once too.
TEST_F(TextScanTest, PartsCutAnywherePutTogetherAreTheWhole) {
  const std::vector<std::vector<Encoding>> lists = {
      {Encoding::kUtf8},
      {Encoding::kUtf16Le},
      {Encoding::kUtf16Be},
      {Encoding::kUtf32Be},
      {Encoding::kKoi8R},
      {Encoding::kAscii16Le},
      {Encoding::kCp866, Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kCp1251},
      {Encoding::kUtf32Le, Encoding::kCp866, Encoding::kAscii32Be}};
  for (const auto& list : lists) {
    const std::string source = MixedSource(list[0], 3000, 40);
    WriteHostFile(dir_ / "SRC.BIN", source);
    for (const std::int32_t flags : {kAllClasses, kAllClasses | kClassExtended}) {
      for (const FormatChoice& f : {kFormats[0], kFormats[5]}) {
        const std::string whole = ReferenceOutput(f, ReferenceRuns(source, list, flags, 3), true);
        // Two parts cut at every byte of the first stretch.
        for (std::uint64_t cut = 0; cut < 100; ++cut) {
          const unsigned jobs = cut % 10 == 0 ? 2 : 1;
          const std::string joined = Output(Scan(list, f, flags, 3, Plan(1, 16, 0, cut))) +
                                     Output(Scan(list, f, flags, 3, Plan(jobs, 5, cut)));
          ASSERT_EQ(joined, whole) << EncodingName(list[0]) << " " << list.size() << " " << f.name
                                   << " flags " << flags << " cut " << cut;
        }
        // Many parts, cut at random, past the end too.
        std::mt19937 rng(41);
        for (int round = 0; round < 5; ++round) {
          std::vector<std::uint64_t> cuts = {0};
          for (int i = 0; i < 6; ++i) cuts.push_back(rng() % (source.size() + 10));
          std::sort(cuts.begin(), cuts.end());
          cuts.push_back(ScanPlan::kToTheEnd);
          std::string joined;
          for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            joined += Output(
                Scan(list, f, flags, 3,
                     Plan(1 + static_cast<unsigned>(i % 3), i % 2 ? 0 : 3, cuts[i], cuts[i + 1])));
          ASSERT_EQ(joined, whole)
              << EncodingName(list[0]) << " flags " << flags << " round " << round;
        }
      }
    }
  }
}

// A chunk that ends where the source ends has no byte after it: the byte an earlier chunk left
// in the reused buffer there must not finish the source's last character. Chunks of 16 from
// offset 1 put the last one's end at the source's; the bytes behind it in the buffer are the
// previous chunk's last read, the first bytes of the last chunk.
TEST_F(TextScanTest, TheLastChunkTakesNoByteFromBehindTheSource) {
  const std::size_t size = 1 + 16 * 10;
  struct Case {
    Encoding encoding;
    std::string tail;   // the source's last bytes: a run of four and the first bytes of a fifth
    std::string stale;  // the bytes that would finish the fifth, at the last chunk's start
  };
  const Case cases[] = {
      {Encoding::kUtf8, "abcd\xD0", "\xB0"},
      {Encoding::kUtf8, "abcd\xD0", "\x81"},  // Ё
      {Encoding::kUtf8, "abcd\xE2", "\x84\x96"},
      {Encoding::kUtf8, "abcd\xE2\x84", "\x96"},  // №
      {Encoding::kUtf16Le, std::string("a\0b\0c\0d\0e", 9), std::string(1, '\0')},
      {Encoding::kUtf32Le, std::string("a\0\0\0b\0\0\0c\0\0\0d\0\0\0e", 17), std::string(1, '\0')}};
  for (const Case& c : cases) {
    std::string source(size, '\x01');
    source.replace(size - c.tail.size(), c.tail.size(), c.tail);
    source.replace(size - 16, c.stale.size(), c.stale);
    WriteHostFile(dir_ / "SRC.BIN", source);
    for (const std::int32_t flags : {kAllClasses, kAllClasses | kClassExtended}) {
      const std::string whole =
          ReferenceOutput(kFormats[2], ReferenceRuns(source, {c.encoding}, flags, 5), true);
      EXPECT_EQ(whole, "");
      const std::string joined =
          Output(Scan({c.encoding}, kFormats[2], flags, 5, Plan(1, 16, 0, 1))) +
          Output(Scan({c.encoding}, kFormats[2], flags, 5, Plan(1, 16, 1)));
      EXPECT_EQ(joined, whole) << EncodingName(c.encoding) << " " << c.tail.size() << " " << flags;
    }
  }
}

// A part that ends a few bytes before the source does, read in order with the bytes after it
// that decoding needs: a run behind the part's end is the next part's, however many bytes the
// reader has in hand.
TEST_F(TextScanTest, APartThatEndsNearTheSourcesEndKeepsToIt) {
  const std::string source = std::string("Hello world \x01", 14) + "/a\xF7" + "bc";
  WriteHostFile(dir_ / "SRC.BIN", source);
  for (const std::vector<Encoding>& list :
       {std::vector<Encoding>{Encoding::kUtf32Le, Encoding::kCp866},
        std::vector<Encoding>{Encoding::kUtf8}, std::vector<Encoding>{Encoding::kAscii32Be}}) {
    const std::string whole =
        ReferenceOutput(kFormats[2], ReferenceRuns(source, list, kClassPrintable, 1), true);
    for (std::uint64_t cut = source.size() - 4; cut <= source.size(); ++cut)
      for (std::size_t chunk : {0u, 3u})
        EXPECT_EQ(Output(Scan(list, kFormats[2], kClassPrintable, 1, Plan(1, chunk, 0, cut))) +
                      Output(Scan(list, kFormats[2], kClassPrintable, 1, Plan(1, chunk, cut))),
                  whole)
            << EncodingName(list[0]) << " cut " << cut << " chunk " << chunk;
  }
}

// Several encodings: every run of each, in order of offset, a tie (the same ASCII run in every
// 8-bit encoding and UTF-8) in the list's order, each tagged with its encoding in JSON.
TEST_F(TextScanTest, SeveralEncodingsComeInOrderOfOffset) {
  std::string source = MixedSource(Encoding::kUtf8, 20000, 50);
  source += MixedSource(Encoding::kUtf16Le, 20000, 51);
  source += MixedSource(Encoding::kCp1251, 20000, 52);
  source += MixedSource(Encoding::kUtf16Be, 20001, 53);
  WriteHostFile(dir_ / "SRC.BIN", source);
  const std::vector<std::vector<Encoding>> lists = {
      {kEveryEncoding, kEveryEncoding + 7},
      {Encoding::kUtf16Be, Encoding::kUtf8, Encoding::kCp866},
      {Encoding::kUtf8, Encoding::kUtf8}};
  // With the extended letters the 8-bit pages' classes differ (koi8-r has Ё ё alone, koi8-u
  // more), and each finds its own runs.
  for (const std::int32_t flags : {kAllClasses, kAllClasses | kClassExtended}) {
    for (const auto& list : lists) {
      for (const FormatChoice& f : {kFormats[5], kFormats[2], kFormats[0]}) {
        const std::vector<RefRun> runs = ReferenceRuns(source, list, flags, 4);
        const std::string want = ReferenceOutput(f, runs, true);
        for (const ScanPlan& plan : {Plan(1, 0), Plan(8, 1000), Plan(3, 7)})
          ASSERT_EQ(Output(Scan(list, f, flags, 4, plan)), want)
              << list.size() << " " << f.name << " " << Where(list[0], f, flags, 4, plan);
      }
    }
  }
}

// The large writes of a scan come from buffers on a 64-byte boundary, as the reads go into
// them: this processor's copies (the kernel's and memcpy's) run at a fraction of their speed
// between buffers that lie differently within a cache line. Whatever the jobs, format or list
// of encodings, every write of a few kilobytes starts on a line.
TEST_F(TextScanTest, LargeWritesStartOnACacheLine) {
  class AddressOutput final : public RunOutput {
   public:
    bool Write(const std::uint8_t* bytes, std::size_t count) override {
      if (count >= 4096) {
        ++large;
        if (reinterpret_cast<std::uintptr_t>(bytes) % 64 != 0) ++misaligned;
      }
      return true;
    }
    int large = 0, misaligned = 0;
  };
  WriteHostFile(dir_ / "SRC.BIN", MixedSource(Encoding::kCp1251, 3 << 20, 70));
  const std::vector<std::vector<Encoding>> lists = {
      {Encoding::kCp866}, {Encoding::kCp1251, Encoding::kKoi8R, Encoding::kUtf8}};
  for (const auto& list : lists) {
    for (const FormatChoice& f : {kFormats[0], kFormats[1], kFormats[5]}) {
      for (const unsigned jobs : {1u, 4u}) {
        ScanPlan plan;
        plan.jobs = jobs;
        const TextScan scan = Scan(list, f, kAllClasses, 4, plan);
        ByteSource source;
        ASSERT_TRUE(source.OpenSource(scan.settings));
        AddressOutput out;
        ASSERT_TRUE(WriteSourceRuns(scan, source, out, {}).ok());
        EXPECT_GT(out.large, 0) << f.name << " " << list.size() << " jobs " << jobs;
        EXPECT_EQ(out.misaligned, 0) << f.name << " " << list.size() << " jobs " << jobs;
      }
    }
  }
}

// A run far longer than the memory a waiting encoding's runs may take: the runs of the others
// behind it are put aside and come out whole and in order.
TEST_F(TextScanTest, RunsBehindALongRunComeOutWhole) {
  // 3 MiB of one ASCII run, a run in code page 866 and in UTF-8 alike (in UTF-16 "qq" is no
  // member), then runs of all three.
  std::string source = std::string(3 << 20, 'q');
  source += '\n';
  source += MixedSource(Encoding::kUtf8, 50000, 60);
  WriteHostFile(dir_ / "SRC.BIN", source);
  const std::vector<Encoding> list = {Encoding::kCp866, Encoding::kUtf8, Encoding::kUtf16Le};
  const std::string want =
      ReferenceOutput(kFormats[2], ReferenceRuns(source, list, kAllClasses, 5), true);
  for (const ScanPlan& plan : {Plan(1, 0), Plan(4, 0)})
    ASSERT_EQ(Output(Scan(list, kFormats[2], kAllClasses, 5, plan)), want) << plan.jobs;
}

// The queue that holds them keeps at most its memory and gives back every byte in order.
TEST(SpillQueue, HoldsItsMemoryAndPutsTheRestAside) {
  SpillQueue q(1000);
  std::mt19937 rng(7);
  std::string pushed, popped;
  for (int round = 0; round < 200; ++round) {
    std::string piece(rng() % 3000, '\0');
    for (char& c : piece) c = static_cast<char>(rng());
    ASSERT_TRUE(q.Push(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    pushed += piece;
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(q.size(), rng() % 2500));
    std::string out(take, '\0');
    if (take >= 3) {
      std::uint8_t peek[3];
      ASSERT_TRUE(q.Peek(peek, 3));
      ASSERT_EQ(std::string(peek, peek + 3), pushed.substr(popped.size(), 3));
    }
    ASSERT_TRUE(q.Pop(reinterpret_cast<std::uint8_t*>(out.data()), take));
    popped += out;
  }
  std::string rest(static_cast<std::size_t>(q.size()), '\0');
  ASSERT_TRUE(q.Pop(reinterpret_cast<std::uint8_t*>(rest.data()), rest.size()));
  popped += rest;
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(popped, pushed);
  EXPECT_LE(q.memory_peak(), 3000u);  // the limit, and a refill's Peek
}

// A scratch file that cannot be made loses the runs that wait: the queue says so, and so does
// the scan, instead of passing the output off as whole.
TEST_F(TextScanTest, AScratchFileThatCannotBeMadeIsToldNotHidden) {
  const char* old = std::getenv("TMPDIR");
  const std::string kept = old != nullptr ? old : "";
  setenv("TMPDIR", (dir_ / "missing" / "dir").c_str(), 1);
  SpillQueue q(100);
  const std::string bytes(500, 'x');
  EXPECT_TRUE(q.Push(reinterpret_cast<const std::uint8_t*>(bytes.data()), 50));
  EXPECT_FALSE(q.Push(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(q.failed());

  WriteHostFile(dir_ / "SRC.BIN", std::string(3 << 20, 'q') + "\nword word");
  ByteSource source;
  const TextScan scan =
      Scan({Encoding::kCp866, Encoding::kUtf8}, kFormats[1], kAllClasses, 4, Plan(1, 0));
  ASSERT_TRUE(source.OpenSource(scan.settings));
  StringOutput out;
  const TextScanResult r = WriteSourceRuns(scan, source, out, {});
  if (old != nullptr)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_TRUE(r.scratch_failed);
}

// A memory range is read in order: its characters are decoded across the reads alike, and its
// offsets are linear addresses.
TEST_F(TextScanTest, AMemoryRangeInEveryEncoding) {
  for (const Encoding e : kEveryEncoding) {
    const std::string bytes = MixedSource(e, 0x3000, 70 + static_cast<unsigned>(e));
    for (std::size_t i = 0; i < bytes.size(); ++i)
      machine_->memory().Poke(0x20000 + static_cast<std::uint32_t>(i),
                              static_cast<std::uint8_t>(bytes[i]));
    std::vector<RefRun> runs = ReferenceRuns(bytes, {e}, kAllClasses, 3);
    for (RefRun& r : runs) r.offset += 0x20000;
    const std::string want = ReferenceOutput(kFormats[3], runs, false);
    for (const ScanPlan& plan : {Plan(1, 0), Plan(4, 1), Plan(1, 3)}) {
      TextScan scan = Scan({e}, kFormats[3], kAllClasses, 3, plan);
      scan.settings.SourceName = Text();
      scan.settings.FirstSegment = 0x2000;
      scan.settings.LastSegment = 0x22FF;
      ASSERT_EQ(Output(scan), want) << Where(e, kFormats[3], kAllClasses, 3, plan);
    }
    // A part: offsets count from the range's start, as the byte ranges of a file do.
    TextScan scan = Scan({e}, kFormats[3], kAllClasses, 3, Plan(1, 0, 0x1001, 0x2001));
    scan.settings.SourceName = Text();
    scan.settings.FirstSegment = 0x2000;
    scan.settings.LastSegment = 0x22FF;
    std::vector<RefRun> part = ReferenceRuns(bytes, {e}, kAllClasses, 3, 0x1001, 0x2001);
    for (RefRun& r : part) r.offset += 0x20000;
    EXPECT_EQ(Output(scan), ReferenceOutput(kFormats[3], part, false)) << EncodingName(e);
  }
}

// A pipe gives what has arrived: characters cut between its reads, and a part of it skipped up
// to its start, decode alike.
TEST_F(TextScanTest, APipeInPiecesInEveryEncoding) {
  platform::MachineConfig config;
  config.wait_for_pipe_ends = true;
  MakeMachine(config);

  std::string source;
  for (const Encoding e : kEveryEncoding)
    source += MixedSource(e, 3001, 100 + static_cast<unsigned>(e));
  const std::vector<Encoding> list = {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kKoi8R};
  const fs::path fifo = dir_ / "SRC.BIN";
  for (const std::uint64_t first : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4567}}) {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer gives the bytes a few at a time, now and then after a pause, so that reads
    // end anywhere.
    std::thread writer([&] {
      const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      std::mt19937 rng(static_cast<unsigned>(first));
      for (std::size_t at = 0; at < source.size();) {
        const std::size_t n = std::min<std::size_t>(1 + rng() % 9, source.size() - at);
        if (write(fd, source.data() + at, n) != static_cast<ssize_t>(n)) break;
        at += n;
        if (rng() % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      close(fd);
    });
    const std::string out =
        Output(Scan(list, kFormats[5], kAllClasses, 3, Plan(4, 0, first, ScanPlan::kToTheEnd)));
    writer.join();
    fs::remove(fifo);
    EXPECT_EQ(out, ReferenceOutput(kFormats[5], ReferenceRuns(source, list, kAllClasses, 3, first),
                                   false))
        << first;
  }
}

// The hooks of a scan are those of the program's run, whatever the encodings and jobs; the
// program's end from a hook closes the source.
TEST_F(TextScanTest, HooksAndTheProgramsEnd) {
  WriteHostFile(dir_ / "SRC.BIN", MixedSource(Encoding::kUtf8, 12345, 80));
  auto record = [](std::vector<int>& calls) {
    ExtractionHooks h;
    h.context = &calls;
    h.OnBegin = [](void* c) { static_cast<std::vector<int>*>(c)->push_back(-1); };
    h.OnProgress = [](void* c, int v) { static_cast<std::vector<int>*>(c)->push_back(v); };
    h.OnEnd = [](void* c) { static_cast<std::vector<int>*>(c)->push_back(-2); };
    return h;
  };
  std::vector<int> want;
  Output(Scan({Encoding::kCp866}, kFormats[0], kAllClasses, 5), record(want));
  ASSERT_EQ(want.size(), 13u + 2);
  for (const ScanPlan& plan : {Plan(1, 0), Plan(4, 100)}) {
    std::vector<int> calls;
    Output(Scan({Encoding::kUtf16Be, Encoding::kUtf8}, kFormats[5], kAllClasses, 5, plan),
           record(calls));
    EXPECT_EQ(calls, want) << plan.jobs;
  }
  for (unsigned jobs : {1u, 4u}) {
    ByteSource source;
    const TextScan scan =
        Scan({Encoding::kUtf8, Encoding::kCp1251}, kFormats[5], kAllClasses, 5, Plan(jobs, 100));
    ASSERT_TRUE(source.OpenSource(scan.settings));
    StringOutput out;
    ExtractionHooks hooks;
    hooks.OnProgress = [](void*, int) { platform::TerminateProgram(7); };
    EXPECT_EQ(platform::RunProgram([&] { WriteSourceRuns(scan, source, out, hooks); }), 7);
  }
  // A source that is not open: OnFailure, nothing written.
  ByteSource closed;
  StringOutput out;
  std::vector<Text> failures;
  ExtractionHooks hooks;
  hooks.context = &failures;
  hooks.OnFailure = [](void* c, const Text& m) {
    static_cast<std::vector<Text>*>(c)->push_back(m);
  };
  EXPECT_TRUE(
      WriteSourceRuns(Scan({Encoding::kUtf8}, kFormats[0], kAllClasses, 5), closed, out, hooks)
          .not_open);
  EXPECT_EQ(failures, std::vector<Text>{kNothingToReadText});
  EXPECT_EQ(out.bytes(), "");
}

// JSON Lines parse with python3's json module, line by line, and hold the lines format's runs
// with their offsets; names of any bytes are valid JSON.
TEST_F(TextScanTest, JsonLinesParseAndAgreeWithTheLines) {
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string source;
  for (const Encoding e : kEveryEncoding)
    source += MixedSource(e, 5000, 90 + static_cast<unsigned>(e));
  for (int b = 0; b < 256; ++b) source += static_cast<char>(b);
  WriteHostFile(dir_ / "SRC.BIN", source);
  const std::vector<Encoding> list(kEveryEncoding, kEveryEncoding + 7);
  struct Name {
    std::string given, parsed;
  };
  const Name names[] = {{kName, kName},
                        {std::string("bad\xff\xc0\x80\xed\xa0\x80 \x01\x1f\x7f\"\\", 15),
                         "bad?????? \x01\x1f\x7f\"\\"},
                        {"-", "-"},
                        {"A000-AFFF", "A000-AFFF"}};
  for (const auto& [name, parsed] : names) {
    TextScan json = Scan(list, kFormats[5], kAllClasses, 3, Plan(4, 999));
    json.name = name;
    WriteHostFile(dir_ / "out.json", Output(json));
    TextScan lines = Scan(list, kFormats[1], kAllClasses, 3, Plan(4, 999));
    lines.lines.radix = LinesRadix::kDecimal;
    WriteHostFile(dir_ / "out.lines", Output(lines));
    // Each object back as "offset text" lines, as the lines format with -t d writes them.
    const std::string script =
        "import json, sys\n"
        "names = set()\n"
        "with open(sys.argv[1], 'rb') as f, open(sys.argv[2], 'w', encoding='utf-8') as out:\n"
        "    for raw in f:\n"
        "        o = json.loads(raw.decode('utf-8'))\n"
        "        assert list(o) == ['source', 'offset', 'encoding', 'text'], o\n"
        "        names.add(o['source'])\n"
        "        out.write('%7d %s\\n' % (o['offset'], o['text']))\n"
        "assert len(names) == 1\n"
        "with open(sys.argv[3], 'w', encoding='utf-8') as out:\n"
        "    out.write(names.pop())\n";
    WriteHostFile(dir_ / "check.py", script);
    const std::string command =
        "python3 '" + (dir_ / "check.py").string() + "' '" + (dir_ / "out.json").string() + "' '" +
        (dir_ / "back.lines").string() + "' '" + (dir_ / "name.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    EXPECT_EQ(ReadHostFile(dir_ / "back.lines"), ReadHostFile(dir_ / "out.lines"));
    EXPECT_EQ(ReadHostFile(dir_ / "name.txt"), parsed);
  }
}

// A name's bytes in JSON: UTF-8 kept, everything else valid.
TEST(JsonStringOf, EscapesAndReplacesWhatIsNotValid) {
  struct Case {
    std::string bytes, json;
  };
  const Case cases[] = {
      {"plain.bin", "plain.bin"},
      {"файл €𝄞", "файл €𝄞"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {std::string("\x00\x01\n\x1f\x7f", 5), "\\u0000\\u0001\\u000a\\u001f\\u007f"},
      {"\xff\xfe", "??"},
      {"\xc0\x80", "??"},            // overlong
      {"\xe0\x80\xaf", "???"},       // overlong
      {"\xed\xa0\x80", "???"},       // a surrogate
      {"\xf4\x90\x80\x80", "????"},  // past U+10FFFF
      {"\xd0", "?"},                 // cut short
      {"\xd0\x90\xd0", "А?"},
      {"a\xc2\x85\xc2\x9f\xc2\xa0"
       "b",
       "a\\u0085\\u009f\xc2\xa0"
       "b"},  // C1; not NBSP
  };
  for (const Case& c : cases) EXPECT_EQ(JsonStringOf(c.bytes), c.json) << c.json;
}

// Encoding names, as tolvern-scan takes them.
TEST(Encodings, NamesAndLists) {
  for (const Encoding e : kEveryEncoding) {
    Encoding back;
    ASSERT_TRUE(EncodingByName(EncodingName(e), back));
    EXPECT_EQ(back, e);
  }
  std::vector<Encoding> list;
  std::string unknown;
  ASSERT_TRUE(ParseEncodingList("utf-16le,CP1251,koi8-r", list, unknown));
  EXPECT_EQ(list, (std::vector<Encoding>{Encoding::kUtf16Le, Encoding::kCp1251, Encoding::kKoi8R}));
  EXPECT_FALSE(ParseEncodingList("utf-8,latin1", list, unknown));
  EXPECT_EQ(unknown, "latin1");
  EXPECT_FALSE(ParseEncodingList("utf-8,", list, unknown));
  EXPECT_EQ(unknown, "");
  EXPECT_EQ(EncodingNames(),
            "cp866, cp1251, koi8-r, koi8-u, iso-8859-5, mac-cyrillic, utf-8, utf-16le, utf-16be, "
            "utf-32le, utf-32be, ascii, 8bit, ascii16le, ascii16be, ascii32le, ascii32be");
  // The names iconv and IANA give, in any case, and strings' letters, whose case counts.
  const std::pair<const char*, Encoding> aliases[] = {
      {"utf8", Encoding::kUtf8},
      {"UTF-8", Encoding::kUtf8},
      {"windows-1251", Encoding::kCp1251},
      {"CP-1251", Encoding::kCp1251},
      {"ibm866", Encoding::kCp866},
      {"866", Encoding::kCp866},
      {"koi8r", Encoding::kKoi8R},
      {"KOI8-U", Encoding::kKoi8U},
      {"iso8859-5", Encoding::kIso88595},
      {"ISO_8859-5", Encoding::kIso88595},
      {"x-mac-cyrillic", Encoding::kMacCyrillic},
      {"UTF-16LE", Encoding::kUtf16Le},
      {"us-ascii", Encoding::kAscii},
      {"s", Encoding::kAscii},
      {"S", Encoding::kEightBit},
      {"l", Encoding::kAscii16Le},
      {"b", Encoding::kAscii16Be},
      {"L", Encoding::kAscii32Le},
      {"B", Encoding::kAscii32Be},
  };
  for (const auto& [name, e] : aliases) {
    Encoding found;
    ASSERT_TRUE(EncodingByName(name, found)) << name;
    EXPECT_EQ(found, e) << name;
  }
  Encoding none;
  for (const char* name : {"x", "utf-7", "latin1", "", "ss"})
    EXPECT_FALSE(EncodingByName(name, none)) << name;
  // What a slip of a letter was meant to be; nothing for a name that is far from every one.
  EXPECT_EQ(NearestEncodingName("utf-9"), "utf-8");
  EXPECT_EQ(NearestEncodingName("cp1521"), "cp1251");
  EXPECT_EQ(NearestEncodingName("windows-1252"), "cp1251");
  EXPECT_EQ(NearestEncodingName("latin1"), "");
}

}  // namespace
