// strings' own ways of reading bytes (its -e letters s S l b L B, as the encodings ascii, 8bit,
// ascii16le, ascii16be, ascii32le, ascii32be) against the model of what GNU strings writes
// (tests/common/strings_reference.h): the same lines for every minimum, with -w's whitespace,
// offsets, names and separators, however the scan is divided into chunks, jobs and parts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/byte_source.h"
#include "engine/encoding.h"
#include "engine/text_scan.h"
#include "tests/common/host_files.h"
#include "tests/common/strings_reference.h"
#include "tests/engine/engine_machine.h"
#include "tests/engine/offset_format.h"
#include "tests/engine/string_output.h"

using namespace base;
using namespace tolvern;

namespace {

using test_support::WriteHostFile;

// Bytes where strings finds strings of every unit width at even and odd offsets: ASCII in
// bytes, in 16-bit and 32-bit units of both orders, zeros, high bytes, controls.
std::string StringsFodder(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    const unsigned kind = rng() % 8;
    const std::size_t length = rng() % 8 == 0 ? 80 + rng() % 40 : rng() % 12;
    for (std::size_t i = 0; i < length; ++i) {
      const char c =
          static_cast<char>(rng() % 40 == 0 ? "\t\n\r\v\f"[rng() % 5] : 0x20 + rng() % 0x5F);
      switch (kind) {
        case 0:
          s += c;
          break;
        case 1:
          s += std::string{c, '\0'};
          break;
        case 2:
          s += std::string{'\0', c};
          break;
        case 3:
          s += std::string{c, '\0', '\0', '\0'};
          break;
        case 4:
          s += std::string{'\0', '\0', '\0', c};
          break;
        case 5:
          s += static_cast<char>(0x80 + rng() % 0x80);
          break;
        default:
          s += static_cast<char>(rng() % 3 == 0 ? 0 : rng());
      }
    }
    if (rng() % 3 == 0) s += static_cast<char>(rng() % 2);  // shifts the units by a byte
  }
  s.resize(size);
  return s;
}

class StringsEncodingsTest : public EngineMachineTest {
 protected:
  StringsEncodingsTest() : EngineMachineTest("strings-encodings") {}

  // What the scan writes for the strings options over SRC.BIN, divided as the plan says.
  static std::string Scan(const strings_reference::Options& o, const ScanPlan& plan) {
    using strings_reference::Unicode;
    TextScan scan;
    scan.settings.SourceName = "SRC.BIN"_cp866;
    scan.settings.ClassFlags = kClassPrintable | (o.include_all_whitespace ? kClassWhitespace : 0);
    scan.min_length = o.min;
    Encoding e;
    EXPECT_TRUE(EncodingByName(std::string(1, o.encoding), e));
    scan.encodings = {e};
    scan.format = ScanFormat::kLines;
    scan.lines.print_name = o.print_file_name;
    scan.lines.radix = o.radix == 'o'   ? LinesRadix::kOctal
                       : o.radix == 'd' ? LinesRadix::kDecimal
                       : o.radix == 'x' ? LinesRadix::kHex
                                        : LinesRadix::kNone;
    scan.lines.separator = o.separator;
    scan.unicode = o.unicode == Unicode::kInvalid     ? Utf8Display::kInvalid
                   : o.unicode == Unicode::kLocale    ? Utf8Display::kLocale
                   : o.unicode == Unicode::kEscape    ? Utf8Display::kEscape
                   : o.unicode == Unicode::kHex       ? Utf8Display::kHex
                   : o.unicode == Unicode::kHighlight ? Utf8Display::kHighlight
                                                      : Utf8Display::kBytes;
    scan.colours = o.output_is_terminal;
    scan.name = "src.bin";
    scan.plan = plan;
    ByteSource source;
    EXPECT_TRUE(source.OpenSource(scan.settings));
    StringOutput out;
    EXPECT_TRUE(WriteSourceRuns(scan, source, out, {}).ok());
    return out.bytes();
  }
};

TEST_F(StringsEncodingsTest, EveryLetterWritesWhatStringsWrites) {
  const std::string source = StringsFodder(30000, 7);
  WriteHostFile(dir_ / "SRC.BIN", source);
  std::mt19937 rng(8);
  for (const char letter : {'s', 'S', 'l', 'b', 'L', 'B'}) {
    for (const bool whitespace : {false, true}) {
      for (const std::uint32_t min : {1u, 2u, 4u, 7u, 70u}) {
        strings_reference::Options o;
        o.encoding = letter;
        o.include_all_whitespace = whitespace;
        o.min = min;
        o.radix = "\0odx"[rng() % 4];
        o.print_file_name = rng() % 2;
        o.separator = rng() % 3 == 0 ? std::string("|") : std::string("\n");
        const std::string want =
            strings_reference::Run(o,
                                   {{"src.bin", strings_reference::InputKind::kReadable, source}})
                .out;
        ASSERT_NE(want, "") << letter << " " << min;
        for (const ScanPlan& plan : {Plan(1, 0), Plan(1, 7), Plan(3, 64), Plan(8, 1000)})
          ASSERT_EQ(Scan(o, plan), want) << letter << " -w " << whitespace << " -n " << min
                                         << " jobs " << plan.jobs << " chunk " << plan.chunk_bytes;
        // Parts cut anywhere put together are the whole.
        std::string joined;
        std::uint64_t first = 0;
        while (first < source.size() + 5) {
          const std::uint64_t end = first + 1 + rng() % 3000;
          joined += Scan(o, Plan(1 + rng() % 3, rng() % 2 ? 0 : 5, first, end));
          first = end;
        }
        ASSERT_EQ(joined, want) << letter << " -w " << whitespace << " -n " << min << " parts";
      }
    }
  }
}

// UTF-8 as strings -U finds it: whole sequences of every length, leads without their
// continuation bytes, continuation bytes on their own, leads F8-FF, ASCII between.
std::string Utf8Fodder(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    switch (rng() % 7) {
      case 0:
      case 1:
        for (unsigned n = rng() % 10; n > 0; --n) s += static_cast<char>(0x20 + rng() % 0x5F);
        break;
      case 2: {  // a whole sequence
        const unsigned length = 2 + rng() % 3;
        s += static_cast<char>((length == 2 ? 0xC0 : length == 3 ? 0xE0 : 0xF0) + rng() % 16);
        for (unsigned k = 1; k < length; ++k) s += static_cast<char>(0x80 + rng() % 64);
        break;
      }
      case 3: {  // a lead cut short
        s += static_cast<char>(0xC0 + rng() % 64);
        for (unsigned k = rng() % 3; k > 0; --k) s += static_cast<char>(0x80 + rng() % 64);
        break;
      }
      case 4:
        s += static_cast<char>(0x80 + rng() % 64);
        break;
      default:
        s += static_cast<char>(rng() % 4 == 0 ? rng() % 0x20 : rng());
    }
  }
  s.resize(size);
  return s;
}

TEST_F(StringsEncodingsTest, EveryUnicodeModeWritesWhatStringsWrites) {
  using strings_reference::Unicode;
  const std::string source = Utf8Fodder(20000, 11);
  WriteHostFile(dir_ / "SRC.BIN", source);
  std::mt19937 rng(12);
  for (const Unicode mode : {Unicode::kInvalid, Unicode::kLocale, Unicode::kEscape, Unicode::kHex,
                             Unicode::kHighlight}) {
    for (const std::uint32_t min : {1u, 2u, 3u, 5u}) {
      strings_reference::Options o;
      o.unicode = mode;
      o.encoding = 'S';
      o.min = min;
      o.include_all_whitespace = rng() % 2;
      o.radix = "\0odx"[rng() % 4];
      o.print_file_name = rng() % 2;
      o.output_is_terminal = rng() % 2;
      o.separator = rng() % 3 == 0 ? std::string(":") : std::string("\n");
      const std::string want =
          strings_reference::Run(o, {{"src.bin", strings_reference::InputKind::kReadable, source}})
              .out;
      ASSERT_NE(want, "");
      for (const ScanPlan& plan : {Plan(1, 0), Plan(4, 100)})
        ASSERT_EQ(Scan(o, plan), want) << static_cast<int>(mode) << " -n " << min;
      std::string joined;
      std::uint64_t first = 0;
      while (first < source.size() + 5) {
        const std::uint64_t end = first + 1 + rng() % 2000;
        joined += Scan(o, Plan(1, 0, first, end));
        first = end;
      }
      ASSERT_EQ(joined, want) << static_cast<int>(mode) << " -n " << min << " parts";
    }
  }
}

// The units at the edges: a string cut by the end of the source, units straddling chunks,
// strings found one byte apart.
TEST_F(StringsEncodingsTest, UnitsAtTheEdges) {
  const std::string cases[] = {
      std::string("w\0x\0y\0z", 7),                   // the last unit cut short
      std::string("xh\0i\0!\0", 8),                   // found at an odd offset
      std::string("ab\0cd\0", 6),                     // one byte apart
      std::string("\0\0\0a\0\0\0b\0\0\0c", 12),       // 32-bit, big-endian
      std::string("a\0\0\0b\0\0\0c\0\0\0d\0\0", 15),  // 32-bit, the last unit cut short
  };
  for (const std::string& source : cases) {
    WriteHostFile(dir_ / "SRC.BIN", source);
    for (const char letter : {'l', 'b', 'L', 'B'}) {
      for (const std::uint32_t min : {1u, 2u, 3u}) {
        strings_reference::Options o;
        o.encoding = letter;
        o.min = min;
        o.radix = 'x';
        const std::string want =
            strings_reference::Run(o,
                                   {{"src.bin", strings_reference::InputKind::kReadable, source}})
                .out;
        for (const ScanPlan& plan : {Plan(1, 0), Plan(1, 1), Plan(1, 2), Plan(2, 3)})
          EXPECT_EQ(Scan(o, plan), want) << letter << " " << min << " chunk " << plan.chunk_bytes;
      }
    }
  }
}

}  // namespace
