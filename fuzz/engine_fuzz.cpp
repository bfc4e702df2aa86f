// The extraction engine against a small reference of its run rule, written byte by byte from
// the rule itself: random bytes as a file or as a memory range, random classes, minimum length
// and names, including a report that names the source. The report's bytes, the hooks' calls
// and their order, and the result must all be the reference's, whichever vector path scans
// (each can be forced), however many jobs and however small the chunks; and the source cut into
// random parts gives reports that put together are the whole one. Now and then the same source
// goes through tolvern-scan's scan for the shell instead: random encodings (several at once
// too), formats and classes (the extended letters among them) against
// tests/engine/text_scan_reference.h, with the same parts check.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "engine/byte_source.h"
#include "engine/engine.h"
#include "engine/json_format.h"
#include "engine/text_scan.h"
#include "engine/vector_path.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/engine/string_output.h"
#include "tests/engine/text_scan_reference.h"

using namespace base;
using namespace tolvern;

namespace {

namespace fs = std::filesystem;

using Bytes = std::string;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "engine_fuzz: %s\n", what);
  std::abort();
}

// Hook calls as numbers: progress values 0..50, and these for the others.
constexpr int kBegin = -1;
constexpr int kEnd = -2;
constexpr int kFailureReport = -3;
constexpr int kFailureSource = -4;

// ---------------------------------------------------------------------------------------------
// The reference

// The program's five classes: its run leaves out every other bit, the extended letters' too.
__attribute__((no_sanitize("coverage"))) bool InClass(std::int32_t flags, std::uint8_t c) {
  const bool latin = (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A);
  const bool cyrillic = (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF);
  const bool space = c == 0x20;
  const bool digit = c >= 0x30 && c <= 0x39;
  const bool punct = (c >= 0x21 && c <= 0x2E) || (c >= 0x3A && c <= 0x40) ||
                     (c >= 0x5B && c <= 0x5F) || (c >= 0x7B && c <= 0x7E);
  return ((flags & 1) && latin) || ((flags & 2) && cyrillic) || ((flags & 4) && space) ||
         ((flags & 8) && digit) || ((flags & 16) && punct);
}

Bytes Hex(std::uint32_t v) {
  Bytes s;
  do {
    s.insert(s.begin(), "0123456789ABCDEF"[v % 16]);
    v /= 16;
  } while (v != 0);
  return s;
}

// The report's first line for the settings' source.
Bytes HeaderOf(const ScanSettings& s) {
  if (!s.SourceName.empty()) return "Поиск по файлу "_cp866.str() + s.SourceName.str();
  return "Поиск по сегментам "_cp866.str() + Hex(static_cast<std::uint32_t>(s.FirstSegment)) +
         " - " + Hex(static_cast<std::uint32_t>(s.LastSegment));
}

struct Expected {
  Bytes report;
  std::vector<int> hooks;
};

// Steps 6 to 9 of a run over `source`, whose size was taken as `total`. Plain arrays and
// indices, left out of the coverage the fuzzer follows: the reference's branches are the
// test's, not the engine's, and tracing them would cost most of the time.
__attribute__((no_sanitize("coverage"))) Expected ReferenceRun(const Bytes& header,
                                                               const Bytes& source,
                                                               std::uint64_t total,
                                                               std::int32_t flags,
                                                               unsigned min_length) {
  Expected e;
  e.hooks.reserve(source.size() / 1000 + 3);
  e.hooks.push_back(kBegin);
  // Every byte goes out at most once and every byte ends at most one line.
  Bytes out(header.size() + 4 + 3 * source.size(), '\0');
  char* const start = out.data();
  char* put = start;
  for (const char c : header) *put++ = c;
  *put++ = '\r', *put++ = '\n', *put++ = '\r', *put++ = '\n';
  // The run buffer: a ring of up to MinLength + 1 bytes.
  char ring[256];
  std::size_t head = 0, held = 0;
  bool reached = false;
  std::uint64_t count = 0;
  const char* const bytes = source.data();
  const std::size_t n = source.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char ch = bytes[i];
    ++count;
    if (count % 1000 == 1) e.hooks.push_back(static_cast<int>(count * 50 / total));
    if (InClass(flags, static_cast<std::uint8_t>(ch))) {
      ring[(head + held) % 256] = ch;
      ++held;
    } else {
      if (reached) {
        for (std::size_t k = 0; k < held; ++k) *put++ = ring[(head + k) % 256];
        *put++ = '\r', *put++ = '\n';
      }
      head = held = 0;
      reached = false;
    }
    if (held >= min_length) reached = true;
    while (held > min_length) {
      *put++ = ring[head];
      head = (head + 1) % 256;
      --held;
    }
  }
  e.hooks.push_back(kEnd);
  if (reached) {
    for (std::size_t k = 0; k < held; ++k) *put++ = ring[(head + k) % 256];
    *put++ = '\r', *put++ = '\n';
  }
  out.resize(static_cast<std::size_t>(put - start));
  e.report = std::move(out);
  return e;
}

// ---------------------------------------------------------------------------------------------
// The machine under test

struct Rig {
  fs::path dir;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<platform::MachineScope> scope;

  Rig() {
    std::string pattern = (fs::temp_directory_path() / "tolvern-engine-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "no scratch directory");
    dir = pattern;
    platform::MachineConfig config;
    config.mounts = {{'C', dir}};
    config.start_dir = dir;
    config.virtual_clock = true;
    machine = std::make_unique<platform::Machine>(config);
    scope = std::make_unique<platform::MachineScope>(*machine);
  }
  ~Rig() {
    scope.reset();
    machine.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ExtractionHooks Recorder(std::vector<int>& calls) {
  ExtractionHooks h;
  h.context = &calls;
  h.OnFailure = [](void* c, const Text& m) {
    static_cast<std::vector<int>*>(c)->push_back(m == kCannotOpenReportText ? kFailureReport
                                                                            : kFailureSource);
  };
  h.OnBegin = [](void* c) { static_cast<std::vector<int>*>(c)->push_back(kBegin); };
  h.OnProgress = [](void* c, int v) { static_cast<std::vector<int>*>(c)->push_back(v); };
  h.OnEnd = [](void* c) { static_cast<std::vector<int>*>(c)->push_back(kEnd); };
  return h;
}

// Names the source file SRC.BIN is reached by, and names of other files.
constexpr const char* kSourceNames[] = {"SRC.BIN",    "src.bin",    "C:\\SRC.BIN",
                                        "C:/Src.Bin", ".\\SRC.BIN", "SUB\\..\\SRC.BIN"};
constexpr const char* kOtherReports[] = {"OUT.REP", "out.rep", "SUB\\R.TXT", "C:\\SUB/r.txt"};

// How a run is divided, and which vector path scans it.
struct PlanChoice {
  VectorPath path = VectorPath::kWidest;
  ScanPlan plan;
  int parts = 0;  // 0 or 1: the whole only
};

PlanChoice ChoosePlan(std::uint32_t bits) {
  static constexpr VectorPath kPaths[] = {
      VectorPath::kWidest, VectorPath::kAvx512, VectorPath::kAvx2,   VectorPath::kSse2,
      VectorPath::kBytes,  VectorPath::kWidest, VectorPath::kAvx512, VectorPath::kBytes};
  static constexpr unsigned kJobs[] = {1, 2, 3, 8};
  static constexpr std::size_t kChunks[] = {0, 1, 2, 63, 64, 65, 1000, 4096};
  PlanChoice c;
  c.path = kPaths[bits & 7];
  c.plan.jobs = kJobs[(bits >> 3) & 3];
  c.plan.chunk_bytes = kChunks[(bits >> 5) & 7];
  c.parts = static_cast<int>((bits >> 8) & 3) + 1;
  return c;
}

// The plans of the shards a source of `size` bytes is cut into, from the plan's bits: cut at 0
// first, then anywhere up to past the end, in order, and the last shard going to the end.
std::vector<ScanPlan> PartPlans(const PlanChoice& choice, std::uint32_t bits, std::size_t size) {
  std::vector<std::uint64_t> cuts = {0};
  for (int i = 1; i < choice.parts; ++i) {
    bits = bits * 2654435761u + 97;
    cuts.push_back(bits % (size + 3));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(ScanPlan::kToTheEnd);
  std::vector<ScanPlan> parts;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    ScanPlan part = choice.plan;
    part.first_byte = cuts[i];
    part.end_byte = cuts[i + 1];
    parts.push_back(part);
  }
  return parts;
}

// The shell's scan: encodings, a format and its options from the plan's bits above those
// ChoosePlan takes (bit 10 asks for it).
struct TextChoice {
  bool wanted = false;
  bool automatic = false;  // --encoding auto: no reference, the whole on one thread instead
  std::vector<Encoding> encodings;
  ScanFormat format = ScanFormat::kReport;
  LinesOptions lines;
};

TextChoice ChooseText(std::uint32_t bits, std::uint32_t encoding_bits) {
  TextChoice t;
  t.wanted = (bits >> 10) & 1;
  const unsigned count = 1 + ((bits >> 11) & 3) % 3;
  for (unsigned i = 0; i < count; ++i)
    t.encodings.push_back(kEveryEncoding[((encoding_bits >> (8 * i)) & 0xFF) % kEncodingCount]);
  t.automatic = (encoding_bits >> 24) % 5 == 0;
  switch ((bits >> 22) & 7) {
    case 0:
    case 1:
      t.format = ScanFormat::kReport;
      break;
    case 2:
    case 3:
      t.format = ScanFormat::kJson;
      break;
    default:
      t.format = ScanFormat::kLines;
      t.lines.radix = static_cast<LinesRadix>((bits >> 25) & 3);
      t.lines.print_name = (bits >> 27) & 1;
      t.lines.encoding = (bits >> 28) & 1 ? LinesEncoding::kCp866 : LinesEncoding::kUtf8;
  }
  return t;
}

// A name of any bytes, as lines and JSON write it.
const Bytes kTextName = "C:\\src \"\xff\x01.bin";

// The shell's scan of the settings' source: the output and the hooks' calls.
Bytes RunTextScan(const ScanSettings& s, const TextChoice& t, const ScanPlan& plan,
                  std::vector<int>& calls) {
  TextScan scan;
  scan.settings = s;
  scan.min_length = s.MinLength;
  scan.encodings = t.encodings;
  scan.auto_encoding = t.automatic;
  scan.format = t.format;
  scan.lines = t.lines;
  scan.name = kTextName;
  scan.plan = plan;
  ByteSource source;
  Check(source.OpenSource(s), "the source opens");
  StringOutput out;
  Check(WriteSourceRuns(scan, source, out, Recorder(calls)).ok(), "the shell's scan result");
  return out.bytes();
}

// The program's report as the shell's scan writes it, divided as the plan says: with the
// program's five classes.
Bytes RunReportScan(ScanSettings s, const ScanPlan& plan) {
  s.ClassFlags &= kAllClasses;
  std::vector<int> ignored;
  return RunTextScan(s, TextChoice{}, plan, ignored);
}

// The shell's scan against the reference, whole and in parts.
void CheckTextScan(const ScanSettings& s, const Bytes& header, const Bytes& source,
                   const TextChoice& t, const PlanChoice& choice, std::uint32_t plan_bits) {
  namespace ref = text_scan_reference;
  const unsigned min = std::max<unsigned>(s.MinLength, 1);
  const std::uint64_t origin =
      s.SourceName.empty() ? static_cast<std::uint64_t>(s.FirstSegment) * 16 : 0;
  const Bytes json_name = JsonStringOf(kTextName);
  std::vector<int> calls;
  if (t.automatic) {
    // The whole, read on one thread in one chunk, against every other way of reading it.
    ScanPlan whole;
    whole.jobs = 1;
    whole.chunk_bytes = source.size() + 1;
    const Bytes want = RunTextScan(s, t, whole, calls);
    Check(RunTextScan(s, t, choice.plan, calls) == want, "auto's scan, any jobs and chunks");
    Bytes joined;
    for (const ScanPlan& part : PartPlans(choice, plan_bits, source.size()))
      joined += RunTextScan(s, t, part, calls);
    Check(choice.parts < 2 || joined == want, "auto's parts put together");
    return;
  }
  const Bytes want = ref::ReferenceOutput(
      t.format, t.lines, kTextName, json_name,
      ref::ReferenceRuns(source, t.encodings, s.ClassFlags, min), header + "\r\n\r\n", origin);
  Check(RunTextScan(s, t, choice.plan, calls) == want, "the shell's scan");
  // The hooks are the program's run's, whatever the encodings.
  Check(calls == ReferenceRun(header, source, source.size(), s.ClassFlags, min).hooks,
        "the shell's scan's hook calls");
  if (choice.parts < 2) return;
  Bytes joined;
  for (const ScanPlan& part : PartPlans(choice, plan_bits, source.size())) {
    std::vector<int> ignored;
    joined += RunTextScan(s, t, part, ignored);
  }
  if (joined != want && getenv("FUZZ_DEBUG")) {
    fprintf(stderr, "encodings:");
    for (auto e : t.encodings) fprintf(stderr, " %s", EncodingName(e));
    fprintf(stderr, "\nformat %d flags %d min %u source %zu bytes:", (int)t.format, s.ClassFlags,
            min, source.size());
    for (unsigned char c : source) fprintf(stderr, " %02x", c);
    fprintf(stderr, "\nparts:");
    for (const ScanPlan& part : PartPlans(choice, plan_bits, source.size()))
      fprintf(stderr, " [%llu,%llu) j%u c%zu", (unsigned long long)part.first_byte,
              (unsigned long long)part.end_byte, part.jobs, part.chunk_bytes);
    fprintf(stderr, "\nwant: %s\njoined: %s\n", want.c_str(), joined.c_str());
  }
  Check(joined == want, "the shell's scan's parts put together");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rig& rig = TheRig();
  FuzzedDataProvider in(data, size);
  const auto flags = in.ConsumeIntegral<std::int32_t>();
  const auto min_length = in.ConsumeIntegral<std::uint8_t>();
  const auto mode = in.ConsumeIntegral<std::uint8_t>();
  const auto name_pick = in.ConsumeIntegral<std::uint8_t>();
  const auto segment = in.ConsumeIntegral<std::uint16_t>();
  const auto plan_bits = in.ConsumeIntegral<std::uint32_t>();
  const auto encoding_bits = in.ConsumeIntegral<std::uint32_t>();
  Bytes payload = in.ConsumeRemainingBytesAsString();

  fs::remove_all(rig.dir);
  fs::create_directories(rig.dir / "SUB");
  ScanSettings s;
  s.ClassFlags = flags;
  s.MinLength = min_length;
  const char* report_host = nullptr;  // the host file the report goes to, relative to dir
  Expected want;
  Bytes source_bytes;
  ExtractionResult want_result = ExtractionResult::kCompleted;

  if ((mode & 3) != 3) {
    // A file source; now and then long enough to span the engine's blocks of the file.
    source_bytes = payload;
    if ((mode & 0x1C) == 0x1C && (segment & 7) == 7 && !payload.empty())
      while (source_bytes.size() < 260 * 1024) source_bytes += payload;
    WriteAll(rig.dir / "SRC.BIN", source_bytes);
    s.SourceName = Text::FromBytes(kSourceNames[name_pick % std::size(kSourceNames)]);
    if ((mode & 0xE0) == 0xE0) {
      // The report is the source under one of its names: refused, the source kept.
      s.ReportName = Text::FromBytes(kSourceNames[(name_pick >> 3) % std::size(kSourceNames)]);
      want.hooks = {kFailureReport};
      want_result = ExtractionResult::kNotStarted;
    } else if ((mode & 0xE0) == 0xC0) {
      s.SourceName = "MISSING.BIN"_cp866;
      report_host = "OUT.REP";
      s.ReportName = "OUT.REP"_cp866;
      want.hooks = {kFailureSource};
      want_result = ExtractionResult::kNotStarted;
    } else {
      const std::size_t pick = (name_pick >> 3) % std::size(kOtherReports);
      s.ReportName = Text::FromBytes(kOtherReports[pick]);
      report_host = pick < 2 ? "OUT.REP" : "SUB/R.TXT";
      want = ReferenceRun(HeaderOf(s), source_bytes, source_bytes.size(), flags, min_length);
    }
  } else {
    // A memory range below the graphics window, holding the payload and zeros after it.
    if (payload.size() > 0x10000) payload.resize(0x10000);
    std::int32_t first = segment % 0x9000;
    // The payload stays out of the interrupt vectors and the BIOS data area: they hold the
    // machine's own state (the keyboard's buffer and its break flag, which would end the run).
    if (!payload.empty() && first < 0x50) first += 0x50;
    std::int32_t last = first + static_cast<std::int32_t>((payload.size() + 15) / 16) - 1;
    if (payload.empty()) last = (mode & 4) ? first : first - 1 - (mode >> 5);  // none or reversed
    source_bytes = payload;
    source_bytes.resize(static_cast<std::size_t>(std::max(0, last - first + 1)) * 16, '\0');
    for (std::size_t i = 0; i < source_bytes.size(); ++i)
      rig.machine->memory().Poke(static_cast<std::uint32_t>(first) * 16 + i,
                                 static_cast<std::uint8_t>(source_bytes[i]));
    s.FirstSegment = first;
    s.LastSegment = last;
    s.ReportName = "OUT.REP"_cp866;
    report_host = "OUT.REP";
    if (first + last <= 0) {
      want.hooks = {kFailureSource};
      want_result = ExtractionResult::kNotStarted;
    } else {
      want = ReferenceRun(HeaderOf(s), source_bytes, source_bytes.size(), flags, min_length);
    }
  }

  PlanChoice choice = ChoosePlan(plan_bits);
  // Chunks of a few bytes put edges everywhere in a small source; a large one would take long.
  if (choice.plan.chunk_bytes > 0 && choice.plan.chunk_bytes < 1000 && source_bytes.size() > 8192)
    choice.plan.chunk_bytes = 4096;
  UseVectorPath(choice.path);
  const TextChoice text = ChooseText(plan_bits, encoding_bits);
  if (text.wanted && want_result == ExtractionResult::kCompleted) {
    CheckTextScan(s, HeaderOf(s), source_bytes, text, choice, plan_bits);
    UseVectorPath(VectorPath::kWidest);
    return 0;
  }
  std::vector<int> calls;
  const ExtractionResult result = RunExtraction(s, Recorder(calls));
  Check(result == want_result, "result");
  Check(calls == want.hooks, "hook calls");
  if (report_host != nullptr) Check(ReadAll(rig.dir / report_host) == want.report, "report");
  // The same report divided as the plan says, through the shell's scan, whole and cut anywhere
  // (past the end too; the last part goes to the end). MinLength 0 has the byte-by-byte rule
  // only, which is the program's run's alone.
  if (report_host != nullptr && want_result == ExtractionResult::kCompleted && min_length > 0) {
    Check(RunReportScan(s, choice.plan) == want.report, "the plan's report");
    if (choice.parts > 1) {
      Bytes joined;
      for (const ScanPlan& part : PartPlans(choice, plan_bits, source_bytes.size()))
        joined += RunReportScan(s, part);
      Check(joined == want.report, "the parts put together");
    }
  }
  UseVectorPath(VectorPath::kWidest);
  if (s.FirstSegment == 0 && s.LastSegment == 0 && !s.SourceName.empty())
    Check(ReadAll(rig.dir / "SRC.BIN") == source_bytes, "the source changed");
  if (want_result == ExtractionResult::kNotStarted && want.hooks[0] == kFailureReport) {
    // Nothing was created either.
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(rig.dir)) entries += e.path().filename() != "SUB";
    Check(entries == 1, "a refused run created a file");
  }
  return 0;
}
