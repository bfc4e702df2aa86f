// A run divided as its plan says: any number of jobs and any chunk size give the report one
// thread reading byte by byte gives; parts of the source put together give the whole; every
// vector path gives the same; a source that changes while it is read stays a report of bytes it
// held; and the program's end through a hook leaves no file open and no thread running.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/cp866.h"
#include "engine/byte_source.h"
#include "engine/chunk.h"
#include "engine/chunk_scan.h"
#include "engine/class_table.h"
#include "engine/engine.h"
#include "engine/report_format.h"
#include "engine/run_format.h"
#include "engine/scan_kernel.h"
#include "engine/scan_tables.h"
#include "engine/text_scan.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/program.h"
#include "tests/common/host_files.h"
#include "tests/engine/engine_machine.h"
#include "tests/engine/offset_format.h"
#include "tests/engine/string_output.h"

using namespace base;
using namespace tolvern;

namespace {

namespace fs = std::filesystem;

using test_support::ReadHostFile;
using test_support::WriteHostFile;

// The runs of the byte-by-byte rule with the offsets of their first bytes.
struct FoundRun {
  std::uint64_t offset;
  std::string bytes;
};

std::vector<FoundRun> ReferenceRuns(const std::string& source, std::int32_t flags,
                                    std::size_t min) {
  const ClassTable t = BuildClassTable(flags);
  std::vector<FoundRun> runs;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= source.size(); ++i) {
    if (i < source.size() && t.Contains(static_cast<std::uint8_t>(source[i]))) continue;
    if (i - start >= min) runs.push_back({start, source.substr(start, i - start)});
    start = i + 1;
  }
  return runs;
}

// The report's lines of the runs that begin in [first, end).
std::string ReferenceLines(const std::string& source, std::int32_t flags, std::size_t min,
                           std::uint64_t first = 0, std::uint64_t end = ScanPlan::kToTheEnd) {
  std::string lines;
  for (const FoundRun& r : ReferenceRuns(source, flags, min))
    if (r.offset >= first && r.offset < end) lines += r.bytes + "\r\n";
  return lines;
}

const std::string kHeader = cp866::FromUtf8("Поиск по файлу SRC.BIN") + "\r\n\r\n";

// Runs of members of every length, some far longer than a chunk, among outsiders.
std::string MixedSource(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    const unsigned kind = rng() % 8;
    const std::size_t length = kind == 0 ? 3000 + rng() % 20000 : kind < 3 ? rng() % 80 : rng() % 8;
    for (std::size_t i = 0; i < length; ++i)
      s += kind == 7 ? static_cast<char>(rng()) : static_cast<char>(0x20 + rng() % 0x5F);
    s += static_cast<char>(rng() % 0x20);
  }
  s.resize(size);
  return s;
}

class ScanPlanTest : public EngineMachineTest {
 protected:
  ScanPlanTest() : EngineMachineTest("scan-plan") {}

  ScanSettings Settings(std::int32_t flags, int min) const {
    ScanSettings s;
    s.SourceName = "SRC.BIN"_cp866;
    s.ClassFlags = flags;
    s.MinLength = static_cast<std::uint8_t>(min);
    return s;
  }

  // The report of a scan with the plan over SRC.BIN as it stands.
  static std::string Report(const ScanSettings& s, const ScanPlan& plan,
                            const ExtractionHooks& hooks = {}) {
    StringOutput out;
    EXPECT_TRUE(Scan(s, plan, hooks, out).ok());
    return out.bytes();
  }

  static TextScanResult Scan(const ScanSettings& s, const ScanPlan& plan,
                             const ExtractionHooks& hooks, RunOutput& out) {
    TextScan scan;
    scan.settings = s;
    scan.min_length = s.MinLength;
    scan.plan = plan;
    ByteSource source;
    EXPECT_TRUE(source.OpenSource(s));
    return WriteSourceRuns(scan, source, out, hooks);
  }
};

// Runs across chunk edges, runs of exactly a chunk, a run longer than many chunks (written
// whole and once), sources that are all members or none.
TEST_F(ScanPlanTest, JobsAndChunksNeverChangeTheReport) {
  const std::string chunk_edges = [] {
    std::string s;
    for (std::size_t length : {99u, 100u, 101u, 199u, 200u, 201u, 1u, 5u, 250u, 999u})
      s += std::string(length, 'k') + '\n';
    return s;
  }();
  struct Source {
    const char* name;
    std::string bytes;
  };
  const Source sources[] = {
      {"mixed", MixedSource(150000, 3)},
      {"one long run", "ab\n" + std::string(100000, 'z') + "\ncd"},
      {"runs on the edges", chunk_edges},
      {"members only", std::string(5000, 'q')},
      {"no members", std::string(5000, '\x01')},
      {"empty", ""},
  };
  for (const Source& src : sources) {
    WriteHostFile(dir_ / "SRC.BIN", src.bytes);
    for (std::int32_t flags : {kClassLatin, kAllClasses}) {
      for (int min : {1, 5, 64, 200}) {
        const std::string want = kHeader + ReferenceLines(src.bytes, flags, min);
        for (unsigned jobs : {1u, 2u, 3u, 8u}) {
          for (std::size_t chunk : {0u, 100u, 1000u, 4096u}) {
            ASSERT_EQ(Report(Settings(flags, min), Plan(jobs, chunk)), want)
                << src.name << " flags " << flags << " min " << min << " jobs " << jobs << " chunk "
                << chunk;
          }
        }
      }
    }
  }
}

// The hooks come in the same order with the same progress, on the caller's thread.
TEST_F(ScanPlanTest, HooksAreThoseOfOneJob) {
  WriteHostFile(dir_ / "SRC.BIN", MixedSource(123457, 4));
  struct Log {
    std::vector<int> calls;
    std::thread::id thread;
    bool other_thread = false;
  };
  auto hooks = [](Log& log) {
    ExtractionHooks h;
    h.context = &log;
    auto note = [](void* c, int v) {
      Log& l = *static_cast<Log*>(c);
      l.calls.push_back(v);
      l.other_thread |= std::this_thread::get_id() != l.thread;
    };
    h.OnBegin = [](void* c) { static_cast<Log*>(c)->calls.push_back(-1); };
    h.OnProgress = note;
    h.OnEnd = [](void* c) { static_cast<Log*>(c)->calls.push_back(-2); };
    return h;
  };
  Log one;
  one.thread = std::this_thread::get_id();
  Report(Settings(kAllClasses, 5), Plan(1, 0), hooks(one));
  ASSERT_EQ(one.calls.size(), 124u + 2);
  for (unsigned jobs : {2u, 8u}) {
    for (std::size_t chunk : {0u, 777u}) {
      Log many;
      many.thread = std::this_thread::get_id();
      Report(Settings(kAllClasses, 5), Plan(jobs, chunk), hooks(many));
      EXPECT_EQ(many.calls, one.calls) << jobs << " " << chunk;
      EXPECT_FALSE(many.other_thread) << jobs << " " << chunk;
    }
  }
}

// Exactly the runs that begin in the part are written, each whole; the header only by the part
// that begins the source.
TEST_F(ScanPlanTest, APartWritesTheRunsThatBeginInIt) {
  const std::string source = "abcdefg hijklmn";  // runs at 0 and 8
  WriteHostFile(dir_ / "SRC.BIN", source);
  struct Case {
    std::uint64_t first, end;
    std::string report;
  };
  const Case cases[] = {
      {0, 1, kHeader + "abcdefg\r\n"},
      {1, 8, ""},  // the run at 0 began before the part
      {7, 9, "hijklmn\r\n"},
      {8, 9, "hijklmn\r\n"},
      {9, ScanPlan::kToTheEnd, ""},
      {0, 0, ""},  // empty: not even the header
      {5, 5, ""},
      {15, ScanPlan::kToTheEnd, ""},
      {100, ScanPlan::kToTheEnd, ""},
      {0, ScanPlan::kToTheEnd, kHeader + "abcdefg\r\nhijklmn\r\n"},
  };
  for (const Case& c : cases)
    for (unsigned jobs : {1u, 4u})
      for (std::size_t chunk : {0u, 1u, 3u})
        EXPECT_EQ(Report(Settings(kClassLatin, 3), Plan(jobs, chunk, c.first, c.end)), c.report)
            << c.first << ":" << c.end << " jobs " << jobs << " chunk " << chunk;
}

// The reports of consecutive parts, put together, are the report of the whole: cut anywhere,
// inside long runs, on their first bytes, at and past the end.
TEST_F(ScanPlanTest, ConsecutivePartsPutTogetherAreTheWhole) {
  const std::string source = MixedSource(300000, 5);
  WriteHostFile(dir_ / "SRC.BIN", source);
  std::mt19937 rng(6);
  for (int round = 0; round < 6; ++round) {
    std::vector<std::uint64_t> cuts = {0};
    for (int i = 0; i < 5; ++i) cuts.push_back(rng() % (source.size() + 1000));
    if (round == 0) cuts.insert(cuts.end(), {1, 2, source.size(), source.size() + 1});
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(ScanPlan::kToTheEnd);
    for (int min : {1, 5, 100}) {
      const std::string whole = kHeader + ReferenceLines(source, kAllClasses, min);
      std::string joined;
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        joined += Report(Settings(kAllClasses, min), Plan(1 + static_cast<unsigned>(i % 4),
                                                          i % 2 ? 1000 : 0, cuts[i], cuts[i + 1]));
      ASSERT_EQ(joined, whole) << "round " << round << " min " << min;
    }
  }
}

// A memory range is a source without positions: its parts are read in order.
TEST_F(ScanPlanTest, PartsOfAMemoryRange) {
  const std::string text = "first words here, second words there";
  for (std::size_t i = 0; i < text.size(); ++i)
    machine_->memory().Poke(0x5000 + static_cast<std::uint32_t>(i),
                            static_cast<std::uint8_t>(text[i]));
  ScanSettings s;
  s.FirstSegment = 0x500;
  s.LastSegment = 0x503;
  s.ClassFlags = kClassLatin;
  s.MinLength = 4;  // words at 0, 6, 12, 18, 25, 31
  const std::string header = cp866::FromUtf8("Поиск по сегментам 500 - 503") + "\r\n\r\n";
  EXPECT_EQ(Report(s, Plan(8, 0)),
            header + "first\r\nwords\r\nhere\r\nsecond\r\nwords\r\nthere\r\n");
  EXPECT_EQ(Report(s, Plan(8, 0, 0, 7)), header + "first\r\nwords\r\n");
  EXPECT_EQ(Report(s, Plan(8, 0, 7, 19)), "here\r\nsecond\r\n");
  EXPECT_EQ(Report(s, Plan(8, 0, 26, 64)), "there\r\n");
}

// Each vector path the processor has writes the report of the byte-by-byte rule, with one job
// and with many.
TEST_F(ScanPlanTest, EveryVectorPathWritesTheSameReport) {
  const std::string source = MixedSource(200000, 7);
  WriteHostFile(dir_ / "SRC.BIN", source);
  for (VectorPath path : VectorPathsRunHere()) {
    UseVectorPath(path);
    for (std::int32_t flags : {kClassLatin | kClassSpace, kAllClasses, kClassCyrillic})
      for (int min : {1, 3, 5, 62, 63, 254})
        for (unsigned jobs : {1u, 4u})
          ASSERT_EQ(Report(Settings(flags, min), Plan(jobs, jobs > 1 ? 1000 : 0)),
                    kHeader + ReferenceLines(source, flags, min))
              << VectorPathName(path) << " flags " << flags << " min " << min << " jobs " << jobs;
  }
}

// A source truncated or grown while it is read: the run ends as at the end of the source, and
// the report is that of the bytes read, all of them from the start and in order.
TEST_F(ScanPlanTest, ASourceThatChangesWhileReadIsReportedAsFarAsItWasRead) {
  const std::string before = MixedSource(128 * 1024, 8);
  const std::string grown = before + MixedSource(64 * 1024, 9);
  struct Change {
    const char* name;
    std::size_t size_after;  // of the source once changed
  };
  const Change changes[] = {{"truncated", 50000}, {"emptied", 0}, {"grown", grown.size()}};
  for (const Change& change : changes) {
    for (unsigned jobs : {1u, 4u}) {
      WriteHostFile(dir_ / "SRC.BIN", before);
      struct Context {
        fs::path path;
        std::string bytes;
        bool done = false;
      } context{dir_ / "SRC.BIN", grown.substr(0, change.size_after)};
      ExtractionHooks hooks;
      hooks.context = &context;
      hooks.OnProgress = [](void* c, int) {
        Context& ctx = *static_cast<Context*>(c);
        if (ctx.done) return;
        ctx.done = true;
        if (ctx.bytes.size() < fs::file_size(ctx.path)) {
          fs::resize_file(ctx.path, ctx.bytes.size());
        } else {
          std::ofstream(ctx.path, std::ios::binary | std::ios::app)
              << ctx.bytes.substr(fs::file_size(ctx.path));
        }
      };
      const std::string report = Report(Settings(kAllClasses, 5), Plan(jobs, 1024), hooks);
      // The bytes read are a prefix of the source's bytes, before or after the change.
      const std::string& longer = change.size_after > before.size() ? grown : before;
      const std::size_t low = std::min(before.size(), change.size_after);
      const std::size_t high = std::max(before.size(), change.size_after);
      // Read in pieces of 1024 bytes (or the platform's 64 KiB): the prefix ends at one of them
      // or where the source ended.
      std::vector<std::size_t> ends = {low, high};
      for (std::size_t n = low / 1024 * 1024; n < high; n += 1024)
        if (n > low) ends.push_back(n);
      bool found = false;
      for (std::size_t n : ends)
        found |= report == kHeader + ReferenceLines(longer.substr(0, n), kAllClasses, 5);
      EXPECT_TRUE(found) << change.name << " jobs " << jobs;
    }
  }
}

// The program's end from a hook passes through the run: the source and the report are closed
// and the worker threads stopped, run after run.
TEST_F(ScanPlanTest, TheProgramsEndThroughAHookLeavesNothingOpen) {
  WriteHostFile(dir_ / "SRC.BIN", MixedSource(50000, 10));
  for (unsigned jobs : {1u, 4u}) {
    for (int end_in : {0, 1}) {  // OnBegin, OnProgress
      for (int i = 0; i < 70; ++i) {
        ExtractionHooks hooks;
        if (end_in == 0)
          hooks.OnBegin = [](void*) { platform::TerminateProgram(7); };
        else
          hooks.OnProgress = [](void*, int) { platform::TerminateProgram(7); };
        ASSERT_EQ(platform::RunProgram([&] {
                    StringOutput out;
                    Scan(Settings(kAllClasses, 5), Plan(jobs, 1000), hooks, out);
                  }),
                  7)
            << jobs << " " << i;
      }
    }
    // Every handle is free again: a run completes, and as many files open as ever did.
    EXPECT_EQ(Report(Settings(kClassLatin, 5), Plan(jobs, 0)).substr(0, kHeader.size()), kHeader);
    std::vector<platform::DosFile> files(64);
    for (platform::DosFile& f : files) EXPECT_EQ(platform::FileOpen(f, "SRC.BIN"_cp866), 0);
    for (platform::DosFile& f : files) platform::FileClose(f);
  }
  EXPECT_EQ(platform::TakeIoError(), 0);
}

// A format other than the report's gets every run with the offset of its first byte in the
// source, streamed in pieces when it crosses chunks, through the same scan, for any jobs and
// parts.

TEST_F(ScanPlanTest, AnotherFormatGetsEveryRunWithItsOffset) {
  const std::string source = MixedSource(200000, 11);
  WriteHostFile(dir_ / "SRC.BIN", source);
  for (std::uint64_t first : {std::uint64_t{0}, std::uint64_t{77777}}) {
    std::string want;
    for (const FoundRun& r : ReferenceRuns(source, kAllClasses, 5))
      if (r.offset >= first) want += std::to_string(r.offset) + " " + r.bytes + "\n";
    for (unsigned jobs : {1u, 4u}) {
      for (std::size_t chunk : {0u, 333u}) {
        ByteSource src;
        ASSERT_TRUE(src.OpenSource(Settings(kAllClasses, 5)));
        StringOutput out;
        const OffsetFormat format(" ", "\n");
        const ScanLane lane{Encoding::kCp866, &format};
        EXPECT_FALSE(ScanChunks(src, out, {&lane, 1}, kAllClasses, 5, Plan(jobs, chunk, first),
                                ExtractionHooks{})
                         .read_failed);
        EXPECT_EQ(out.bytes(), want) << first << " " << jobs << " " << chunk;
      }
    }
  }
}

// The large copies of a scan run at full speed only between buffers that lie alike in a cache
// line: every large write a scan hands its output (all but the header's) starts on a 64-byte
// boundary, with one lane or several, on one thread or many, and a chunk's bytes lie on one too.
TEST_F(ScanPlanTest, WritesComeFromBuffersOnACacheLine) {
  class AlignmentOutput : public RunOutput {
   public:
    bool Write(const std::uint8_t* bytes, std::size_t count) override {
      misaligned_ += count >= 4096 && reinterpret_cast<std::uintptr_t>(bytes) % 64 != 0;
      bytes_ += count;
      return true;
    }
    int misaligned_ = 0;
    std::size_t bytes_ = 0;
  };
  WriteHostFile(dir_ / "SRC.BIN", MixedSource(3 << 20, 12));
  for (const std::vector<Encoding>& encodings :
       {std::vector<Encoding>{Encoding::kCp866}, {Encoding::kCp1251, Encoding::kUtf8}}) {
    for (const ScanPlan& plan : {Plan(1, 0), Plan(4, 0)}) {
      TextScan scan;
      scan.settings = Settings(kAllClasses, 5);
      scan.min_length = 5;
      scan.encodings = encodings;
      scan.plan = plan;
      ByteSource source;
      ASSERT_TRUE(source.OpenSource(scan.settings));
      AlignmentOutput out;
      EXPECT_TRUE(WriteSourceRuns(scan, source, out, {}).ok());
      EXPECT_GT(out.bytes_, std::size_t{1} << 20);
      EXPECT_EQ(out.misaligned_, 0) << encodings.size() << " lanes, jobs " << plan.jobs;
    }
  }
  // A chunk's bytes, and the bytes before them that decoding reads.
  const ReportFormat format;
  const ScanTables tables(BuildClassTable(kAllClasses));
  const RunShape shape(5);
  const ScanLane lane{Encoding::kUtf8, &format, &tables};
  const ScanContext context{{&lane, 1}, BytesKernel(), shape, 3};
  Chunk chunk(4096, context, true);
  ASSERT_TRUE(chunk.ok);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.data()) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.lanes[0].out.get()) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.lanes[0].own_chars.get()) % 64, 0u);
}

}  // namespace
