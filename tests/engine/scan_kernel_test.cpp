// Every vector path's scan kernel against the portable one, on chunks whose runs and edges fall
// everywhere in the 64-byte words: the same member masks, the same runs written, the same edges.
// A path this processor cannot run is left out (and named in the test's output).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/class_table.h"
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

TEST(ScanKernels, EveryPathFindsWhatThePortableOneFinds) {
  const std::vector<std::uint8_t> bytes = MixedBytes(6000, 11);
  const ScanKernel& portable = BytesKernel();
  struct Path {
    const char* name;
    const ScanKernel* kernel;
    VectorPath path;
  };
  const Path paths[] = {{"avx512", Avx512Kernel(), VectorPath::kAvx512},
                        {"avx2", Avx2Kernel(), VectorPath::kAvx2},
                        {"sse2", Sse2Kernel(), VectorPath::kSse2}};
  int compared = 0;
  for (const Path& p : paths) {
    if (p.kernel == nullptr || !VectorPathRuns(p.path)) {
      std::printf("the %s kernel is not run here\n", p.name);
      continue;
    }
    ++compared;
    for (std::int32_t flags : {1, 2, 5, 8 | 16, 31, 0}) {
      const ScanTables t(BuildClassTable(flags));
      for (unsigned min : {1u, 2u, 3u, 4u, 5u, 8u, 9u, 17u, 33u, 62u, 63u, 64u, 200u}) {
        const RunShape shape(min);
        // Chunks of every length modulo 64, starting anywhere.
        for (std::size_t count : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 1000u, 4095u}) {
          for (std::size_t start : {0u, 1u, 37u, 700u}) {
            std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<long>(start),
                                            bytes.begin() + static_cast<long>(start + count));
            chunk.resize(count + kScanSlack, 'x');  // members in the slack must not count
            const std::string where = std::string(p.name) + " flags " + std::to_string(flags) +
                                      " min " + std::to_string(min) + " count " +
                                      std::to_string(count) + " start " + std::to_string(start);
            ASSERT_TRUE(ReportRuns(*p.kernel, t, shape, chunk) ==
                        ReportRuns(portable, t, shape, chunk))
                << where;
            ASSERT_TRUE(LineRuns(*p.kernel, t, shape, chunk) == LineRuns(portable, t, shape, chunk))
                << where;
            ASSERT_TRUE(FormatRuns(*p.kernel, t, shape, chunk) ==
                        FormatRuns(portable, t, shape, chunk))
                << where;
            ASSERT_EQ(p.kernel->leading_members(t, chunk.data(), count),
                      portable.leading_members(t, chunk.data(), count))
                << where;
          }
        }
      }
      std::vector<std::uint64_t> masks(bytes.size() / 64), want(bytes.size() / 64);
      p.kernel->classify(t, bytes.data(), masks.size(), masks.data());
      portable.classify(t, bytes.data(), want.size(), want.data());
      ASSERT_EQ(masks, want) << p.name << " " << flags;
    }
  }
  std::printf("%d vector kernels compared with the portable one\n", compared);
}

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
