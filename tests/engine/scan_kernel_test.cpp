// Every vector path's scan kernel against the portable one, on chunks whose runs and edges fall
// everywhere in the 64-byte words: the same member masks, the same runs written, the same edges,
// the same characters decoded. A path this processor cannot run is skipped, with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/char_decoder.h"
#include "engine/class_table.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/run_format.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"
#include "tests/engine/offset_format.h"

using namespace tolvern;

namespace {

// Runs of members of every length, mixed with random bytes and every byte value.
std::vector<std::uint8_t> MixedBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  while (bytes.size() < size) {
    const unsigned kind = rng() % 5;
    const std::size_t length = kind == 0 ? rng() % 4 : kind == 1 ? rng() % 70 : rng() % 12;
    for (std::size_t i = 0; i < length; ++i)
      bytes.push_back(kind == 4 ? static_cast<std::uint8_t>(rng())
                                : static_cast<std::uint8_t>('a' + rng() % 26));
    bytes.push_back(kind == 3 ? ' ' : static_cast<std::uint8_t>(rng() % 32));
  }
  bytes.resize(size);
  return bytes;
}

struct Outcome {
  ChunkEdges edges;
  std::string out;
  bool operator==(const Outcome& o) const {
    return edges.head == o.edges.head && edges.tail == o.edges.tail && out == o.out;
  }
};

// A kernel's runs written as lines of their text: `lines` is ScanKernel::report_runs (CR LF)
// or ScanKernel::line_runs (LF).
Outcome TextRuns(decltype(ScanKernel::report_runs) ScanKernel::*lines, const ScanKernel& k,
                 const ScanTables& t, const RunShape& shape,
                 const std::vector<std::uint8_t>& chunk) {
  std::vector<std::uint8_t> out(2 * chunk.size() + 2 * kScanSlack);
  std::uint8_t* end = out.data();
  const ChunkEdges edges = (k.*lines)(t, shape, chunk.data(), chunk.size() - kScanSlack, end);
  return {edges, std::string(out.data(), end)};
}

Outcome ReportRuns(const ScanKernel& k, const ScanTables& t, const RunShape& shape,
                   const std::vector<std::uint8_t>& chunk) {
  return TextRuns(&ScanKernel::report_runs, k, t, shape, chunk);
}

Outcome LineRuns(const ScanKernel& k, const ScanTables& t, const RunShape& shape,
                 const std::vector<std::uint8_t>& chunk) {
  return TextRuns(&ScanKernel::line_runs, k, t, shape, chunk);
}

Outcome FormatRuns(const ScanKernel& k, const ScanTables& t, const RunShape& shape,
                   const std::vector<std::uint8_t>& chunk) {
  const OffsetFormat format{":", ";"};
  std::vector<std::uint8_t> out(format.MaxOutput(chunk.size()));
  std::uint8_t* end = out.data();
  const ChunkEdges edges = k.format_runs(t, shape, chunk.data(), chunk.size() - kScanSlack,
                                         CharOffsets{1000, 1, nullptr}, format, end);
  return {edges, std::string(out.data(), end)};
}

// A vector path's kernel: its tests are skipped, with the reason, where the build or the
// processor has none.
struct KernelPath {
  const char* name;
  const ScanKernel* (*kernel)();
  VectorPath path;
};

void PrintTo(const KernelPath& p, std::ostream* os) {
  *os << p.name;
}

class VectorKernels : public ::testing::TestWithParam<KernelPath> {
 protected:
  void SetUp() override {
    const KernelPath& p = GetParam();
    kernel_ = p.kernel();
    if (kernel_ == nullptr) GTEST_SKIP() << "this build has no " << p.name << " kernel";
    if (!VectorPathRuns(p.path))
      GTEST_SKIP() << "this processor cannot run the " << p.name << " kernel";
  }

  const ScanKernel* kernel_ = nullptr;
};

TEST_P(VectorKernels, FindWhatThePortableOneFinds) {
  const std::vector<std::uint8_t> bytes = MixedBytes(6000, 11);
  const ScanKernel& portable = BytesKernel();
  const ScanKernel& k = *kernel_;
  // The program's classes, and with the extended letters, at code page 866's bytes and at
  // code pages' (more ranges than the range compares take).
  std::vector<std::pair<std::string, ClassTable>> tables;
  for (std::int32_t flags : {1, 2, 5, 8 | 16, 31, 0, 2 | kClassExtended, 31 | kClassExtended})
    tables.emplace_back("flags " + std::to_string(flags), BuildClassTable(flags));
  for (const Encoding e : {Encoding::kCp1251, Encoding::kKoi8U, Encoding::kIso88595,
                           Encoding::kMacCyrillic, Encoding::kUtf8})
    tables.emplace_back(EncodingName(e), EncodingClassTable(e, 31 | kClassExtended));
  for (const auto& [name, table] : tables) {
    const ScanTables t(table);
    for (unsigned min : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 17u, 33u, 62u, 63u, 64u, 200u}) {
      const RunShape shape(min);
      // Chunks of every length modulo 64, starting anywhere.
      for (std::size_t count : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 1000u, 4095u}) {
        for (std::size_t start : {0u, 1u, 37u, 700u}) {
          std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<long>(start),
                                          bytes.begin() + static_cast<long>(start + count));
          chunk.resize(count + kScanSlack, 'x');  // members in the slack must not count
          const std::string where = name + " min " + std::to_string(min) + " count " +
                                    std::to_string(count) + " start " + std::to_string(start);
          ASSERT_TRUE(ReportRuns(k, t, shape, chunk) == ReportRuns(portable, t, shape, chunk))
              << where;
          ASSERT_TRUE(LineRuns(k, t, shape, chunk) == LineRuns(portable, t, shape, chunk)) << where;
          ASSERT_TRUE(FormatRuns(k, t, shape, chunk) == FormatRuns(portable, t, shape, chunk))
              << where;
          ASSERT_EQ(k.leading_members(t, chunk.data(), count),
                    portable.leading_members(t, chunk.data(), count))
              << where;
        }
      }
    }
    std::vector<std::uint64_t> masks(bytes.size() / 64), want(bytes.size() / 64);
    k.classify(t, bytes.data(), masks.size(), masks.data());
    portable.classify(t, bytes.data(), want.size(), want.data());
    ASSERT_EQ(masks, want) << name;
  }
}

// A decoder's characters, their count and their offsets.
struct Decoded {
  std::string chars;
  std::vector<std::uint64_t> offsets;
  bool operator==(const Decoded&) const = default;
};

// `chunk` holds kMostContextBytes bytes before the chunk's first, then the chunk's `count`, then
// what follows. `flags`: the classes, which say whether the extended letters are members.
Decoded Decode(const ScanKernel& k, Encoding e, std::int32_t flags,
               const std::vector<std::uint8_t>& chunk, std::size_t count, std::uint64_t offset,
               const ChunkContext& context) {
  std::vector<std::uint8_t> chars(count + 16);
  std::vector<std::uint64_t> masks(WideWords(count)), wider(WideWords(count));
  std::vector<std::uint32_t> before(WideWords(count)), wider_before(WideWords(count));
  CharOffsets offsets;
  const ClassTable classes = EncodingClassTable(e, flags);
  const std::size_t n = DecodeChunk(
      k, e, classes, chunk.data() + kMostContextBytes, count, offset, context, chars.data(),
      {masks.data(), before.data(), wider.data(), wider_before.data()}, offsets);
  Decoded d{std::string(chars.begin(), chars.begin() + static_cast<long>(n)), {}};
  for (std::size_t i = 0; i < n; ++i) d.offsets.push_back(offsets.At(i));
  return d;
}

// The extended letters and their neighbours in Unicode, which are none.
constexpr char32_t kExtendedAndNear[] = {
    U'Ё',  U'ё',  U'Є',  U'є',  U'І',  U'і',  U'Ї',  U'ї',  U'Ґ',   U'ґ',   U'Ў',   U'ў',   U'№',
    0x400, 0x40F, 0x450, 0x45F, 0x48F, 0x492, 0x4BF, 0x4C0, 0x2115, 0x2117, 0x0116, 0x1116, 0x2016,
};

// A letter of kExtendedAndNear (two or three bytes) in UTF-8.
std::vector<std::uint8_t> Utf8Bytes(char32_t c) {
  if (c < 0x800)
    return {static_cast<std::uint8_t>(0xC0 | c >> 6), static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
  return {static_cast<std::uint8_t>(0xE0 | c >> 12),
          static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)),
          static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
}

// Bytes where every encoding has characters and broken ones: UTF-8 letters (whole and cut),
// the extended ones and their neighbours in UTF-8 (whole and cut) and as UTF-16 units, UTF-16
// units of both orders, the 8-bit code pages' letters, every byte value. One piece in
// `extended_one_in` is an extended letter or a neighbour: a few, and a vector path's blocks
// hold one alone.
std::vector<std::uint8_t> EncodedBytes(std::size_t size, unsigned seed, unsigned extended_one_in) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  while (bytes.size() < size) {
    const char32_t near = kExtendedAndNear[rng() % std::size(kExtendedAndNear)];
    switch (rng() % extended_one_in == 0 ? 4 + rng() % 2 : 0) {
      case 4: {  // in UTF-8, now and then cut short
        std::vector<std::uint8_t> form = Utf8Bytes(near);
        if (rng() % 5 == 0) form.resize(1 + rng() % (form.size() - 1));
        bytes.insert(bytes.end(), form.begin(), form.end());
        continue;
      }
      case 5:  // a UTF-16 unit, either order
        if (rng() % 2) {
          bytes.push_back(static_cast<std::uint8_t>(near & 0xFF));
          bytes.push_back(static_cast<std::uint8_t>(near >> 8));
        } else {
          bytes.push_back(static_cast<std::uint8_t>(near >> 8));
          bytes.push_back(static_cast<std::uint8_t>(near & 0xFF));
        }
        continue;
      default:
        break;
    }
    switch (rng() % 4) {
      case 0:  // а..я in UTF-8
        bytes.push_back(rng() % 2 ? 0xD0 : 0xD1);
        bytes.push_back(static_cast<std::uint8_t>(0x80 + rng() % 64));
        break;
      case 1:  // a UTF-16 unit of a letter or ASCII
        bytes.push_back(
            static_cast<std::uint8_t>(rng() % 2 ? 0x30 + rng() % 32 : 'a' + rng() % 26));
        bytes.push_back(static_cast<std::uint8_t>(rng() % 3 == 0 ? 0x04 : 0));
        break;
      case 2:
        bytes.push_back(static_cast<std::uint8_t>(0xC0 + rng() % 64));
        break;
      default:
        bytes.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  bytes.resize(size);
  return bytes;
}

// ASCII text in which each extended letter, each neighbour of one and А я stand alone at every
// byte of a vector path's block, in UTF-8 (whole and cut short) and as a UTF-16 unit of either
// order (aligned or not, as the chunk starts): a 48-byte stretch of UTF-16 'a' for each piece
// and each of 32 places.
std::vector<std::uint8_t> PlacedText() {
  std::vector<std::vector<std::uint8_t>> pieces;
  std::vector<char32_t> chars(std::begin(kExtendedAndNear), std::end(kExtendedAndNear));
  chars.insert(chars.end(), {U'А', U'я'});
  for (const char32_t c : chars) {
    const std::vector<std::uint8_t> utf8 = Utf8Bytes(c);
    for (std::size_t cut = 1; cut <= utf8.size(); ++cut)
      pieces.emplace_back(utf8.begin(), utf8.begin() + static_cast<long>(cut));
    const auto high = static_cast<std::uint8_t>(c >> 8), low = static_cast<std::uint8_t>(c);
    pieces.push_back({low, high});
    pieces.push_back({high, low});
  }
  std::vector<std::uint8_t> bytes;
  for (const std::vector<std::uint8_t>& piece : pieces) {
    for (std::size_t place = 0; place < 32; ++place) {
      std::vector<std::uint8_t> stretch(48, 0);
      for (std::size_t k = 0; k < stretch.size(); k += 2) stretch[k] = 'a';
      std::copy(piece.begin(), piece.end(), stretch.begin() + static_cast<long>(place));
      bytes.insert(bytes.end(), stretch.begin(), stretch.end());
    }
  }
  return bytes;
}

// The chunk of `count` bytes at `start` as a scan holds it: the context bytes around it as the
// source has them (what lies before the source's start as zeros), and slack behind.
std::vector<std::uint8_t> ChunkAt(const std::vector<std::uint8_t>& source, std::size_t start,
                                  std::size_t count) {
  const std::size_t before = std::min<std::size_t>(start, kMostContextBytes);
  std::vector<std::uint8_t> chunk(kMostContextBytes - before, 0);
  chunk.insert(chunk.end(), source.begin() + static_cast<long>(start - before),
               source.begin() + static_cast<long>(start + count + kMostContextBytes));
  chunk.resize(kMostContextBytes + count + kScanSlack, 0xD0);
  return chunk;
}

ChunkContext ContextAt(std::size_t start) {
  return {static_cast<unsigned>(std::min<std::size_t>(start, kMostContextBytes)),
          kMostContextBytes};
}

TEST_P(VectorKernels, DecodeAsThePortableOneDoes) {
  for (const std::vector<std::uint8_t>& source :
       {EncodedBytes(5000, 3, 3), EncodedBytes(5000, 4, 40)})
    for (const Encoding e : kEveryEncoding) {
      for (std::size_t count : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 64u, 65u, 1000u, 4095u}) {
        for (std::size_t start : {0u, 1u, 2u, 51u, 700u}) {
          const std::vector<std::uint8_t> chunk = ChunkAt(source, start, count);
          const ChunkContext context = ContextAt(start);
          for (const std::int32_t flags :
               {kAllClasses | kClassPrintable, kAllClasses | kClassPrintable | kClassExtended})
            ASSERT_TRUE(Decode(*kernel_, e, flags, chunk, count, start, context) ==
                        Decode(BytesKernel(), e, flags, chunk, count, start, context))
                << EncodingName(e) << " flags " << flags << " count " << count << " start "
                << start;
        }
      }
    }
}

TEST_P(VectorKernels, DecodeEachMemberAloneAtEveryPlaceInABlockAsThePortableOneDoes) {
  const std::vector<std::uint8_t> text = PlacedText();
  for (const Encoding e : kEveryEncoding) {
    for (std::size_t start : {0u, 1u, 2u, 3u}) {
      const std::size_t count = text.size() - start - kMostContextBytes;
      const std::vector<std::uint8_t> chunk = ChunkAt(text, start, count);
      const ChunkContext context = ContextAt(start);
      for (const std::int32_t flags :
           {kAllClasses | kClassPrintable, kAllClasses | kClassPrintable | kClassExtended})
        ASSERT_TRUE(Decode(*kernel_, e, flags, chunk, count, start, context) ==
                    Decode(BytesKernel(), e, flags, chunk, count, start, context))
            << EncodingName(e) << " flags " << flags << " start " << start;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorKernels,
                         ::testing::Values(KernelPath{"avx512", Avx512Kernel, VectorPath::kAvx512},
                                           KernelPath{"avx2", Avx2Kernel, VectorPath::kAvx2},
                                           KernelPath{"sse2", Sse2Kernel, VectorPath::kSse2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The portable kernel itself, held against the runs read one byte at a time: the runs it
// writes, as the report's lines, as LF lines and to a format, are those that begin after the
// chunk's first outsider and end before its end.
TEST(ScanKernels, ThePortableKernelWritesTheRunsBetweenTheEdges) {
  const std::vector<std::uint8_t> bytes = MixedBytes(3000, 12);
  for (std::int32_t flags : {1, 5, 31}) {
    const ClassTable table = BuildClassTable(flags);
    const ScanTables t(table);
    for (unsigned min : {1u, 3u, 5u, 62u, 63u, 100u}) {
      std::string want, report, lines;
      std::size_t i = 0;
      while (i < bytes.size() && table.Contains(bytes[i])) ++i;
      const std::size_t head = i;
      std::size_t run = i + 1;
      for (++i; i < bytes.size(); ++i) {
        if (table.Contains(bytes[i])) continue;
        if (i - run >= min) {
          want += std::to_string(1000 + run) + ":";
          want.append(bytes.begin() + static_cast<long>(run), bytes.begin() + static_cast<long>(i));
          want += ";";
          report.append(bytes.begin() + static_cast<long>(run),
                        bytes.begin() + static_cast<long>(i));
          lines += report.substr(report.size() - (i - run)) + "\n";
          report += "\r\n";
        }
        run = i + 1;
      }
      std::vector<std::uint8_t> chunk = bytes;
      chunk.resize(bytes.size() + kScanSlack);
      const Outcome got = FormatRuns(BytesKernel(), t, RunShape(min), chunk);
      EXPECT_EQ(got.out, want) << flags << " " << min;
      EXPECT_EQ(got.edges.head, head) << flags << " " << min;
      EXPECT_EQ(got.edges.tail, std::min(run, bytes.size())) << flags << " " << min;
      EXPECT_EQ(ReportRuns(BytesKernel(), t, RunShape(min), chunk).out, report)
          << flags << " " << min;
      EXPECT_EQ(LineRuns(BytesKernel(), t, RunShape(min), chunk).out, lines) << flags << " " << min;
    }
  }
}

// The path asked for is the one that runs, and one the processor lacks gives the widest below.
TEST(VectorPaths, AskedPathsRunWhereTheProcessorHasThem) {
  for (VectorPath path :
       {VectorPath::kAvx512, VectorPath::kAvx2, VectorPath::kSse2, VectorPath::kBytes}) {
    UseVectorPath(path);
    const VectorPath active = ActiveVectorPath();
    if (VectorPathRuns(path)) {
      EXPECT_EQ(active, path) << VectorPathName(path);
    } else {
      EXPECT_NE(active, path) << VectorPathName(path);
      EXPECT_TRUE(VectorPathRuns(active)) << VectorPathName(path);
    }
  }
  UseVectorPath(VectorPath::kWidest);
  EXPECT_NE(ActiveVectorPath(), VectorPath::kWidest);
  EXPECT_TRUE(VectorPathRuns(ActiveVectorPath()));
}

}  // namespace
