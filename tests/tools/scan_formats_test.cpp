// tolvern-scan's shell formats held to what already exists: --format lines against GNU strings'
// own output on real programs, the same text in each of the seven encodings to the same runs,
// and JSON Lines parsed by a real JSON parser against the lines. Every command runs in a
// process group of its own under a time limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"

namespace {

namespace fs = std::filesystem;

using test_support::Quoted;
using test_support::ReadHostFile;
using test_support::WriteHostFile;

// The programs read: what a user points the tool at.
const char* const kPrograms[] = {"/usr/bin/ls", "/bin/sh", TOLVERN_SCAN_PATH};

// The bytes where the two rules differ, made outsiders for both: strings counts TAB, '/' and
// '`' as characters and code page 866's letters (0x80-0xAF, 0xE0-0xEF) not, and with -e S
// every byte from 0x80 up.
std::string Masked(const std::string& bytes, bool eight_bit) {
  std::string out = bytes;
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    const bool cp866_letter = (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF);
    if (b == '\t' || b == '/' || b == '`' || cp866_letter || (eight_bit && b >= 0x80)) c = 0;
  }
  return out;
}

// Each byte as a UTF-16 code unit at an even offset: the text strings -e l and -e b find.
std::string Utf16Of(const std::string& bytes, bool big_endian) {
  std::string out;
  for (const char c : bytes) {
    if (big_endian) out += '\0';
    out += c;
    if (!big_endian) out += '\0';
  }
  return out;
}

class ScanFormatsTest : public ::testing::Test {
 protected:
  // Runs the script in the scratch directory with $SCAN set; its exit code.
  int Shell(const std::string& script) {
    return test_support::RunShellInOwnGroup("cd " + Quoted(scratch_.path().string()) +
                                                " && SCAN=" + Quoted(TOLVERN_SCAN_PATH) +
                                                " && {\n" + script + "\n} </dev/null",
                                            60);
  }
  std::string Read(const std::string& name) { return ReadHostFile(scratch_.path() / name); }
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteHostFile(scratch_.path() / name, bytes));
  }

  test_support::ScratchDir scratch_{"scan-formats"};
};

TEST_F(ScanFormatsTest, LinesAreWhatGnuStringsPrints) {
  if (access("/usr/bin/strings", X_OK) != 0) GTEST_SKIP() << "GNU strings is not installed";
  std::vector<std::string> names;
  for (const char* program : kPrograms) {
    const std::string bytes = ReadHostFile(program);
    ASSERT_GT(bytes.size(), 10000u) << program;
    const std::string name = fs::path(program).filename().string();
    Write(name + ".7", Masked(bytes, false));
    Write(name + ".8", Masked(bytes, true));
    // Half a megabyte is plenty for the wide forms.
    const std::string part = Masked(bytes.substr(0, 1 << 19), false);
    Write(name + ".le", Utf16Of(part, false));
    Write(name + ".be", Utf16Of(part, true));
    names.push_back(name);
  }
  struct Case {
    std::string strings;  // strings' options
    std::string scan;     // tolvern-scan's
    std::string suffix;   // the files read
    bool two_files = false;
  };
  const Case cases[] = {
      {"", "", ".7"},
      {"-n 8", "-n 8", ".7"},
      {"-t d", "-t d", ".7"},
      {"-t o -n 6", "--radix=o -n 6", ".7"},
      {"-t x", "-tx", ".7"},
      {"-f", "-f", ".7", true},
      {"-f -t x -n 10", "--print-file-name -t x -n 10", ".7", true},
      {"-e S -n 6", "-n 6", ".8"},
      {"-e l", "--encoding utf-16le", ".le"},
      {"-e l -t x -f", "--encoding utf-16le -t x -f", ".le", true},
      {"-e b -t d", "--encoding utf-16be -t d", ".be"},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string files = names[i] + c.suffix;
      if (c.two_files) files += " " + names[(i + 1) % names.size()] + c.suffix;
      SCOPED_TRACE("strings " + c.strings + " / tolvern-scan " + c.scan + " " + files);
      // strings' default minimum is 4, ours 5: both are given one.
      const std::string min = c.strings.find("-n") == std::string::npos ? " -n 4" : "";
      ASSERT_EQ(Shell("strings -a " + c.strings + min + " " + files + " > gnu.txt"), 0);
      ASSERT_EQ(
          Shell("$SCAN --format lines --classes all " + c.scan + min + " " + files + " > ours.txt"),
          0);
      const std::string gnu = Read("gnu.txt");
      EXPECT_GT(gnu.size(), 1000u);
      EXPECT_TRUE(gnu == Read("ours.txt"));
    }
  }
}

// Text of every class, with what ends a run in each encoding: '/', Ё ё (no members, as in
// code page 866), a line end, a TAB.
const char kText[] =
    "Привет, мир! 123 Hello world;\n"
    "Ёлка/ёж ЕЖИК в тумане: 42 раза (\"да\")\t[Москва] {abc}~\n"
    "Длинная строка текста, и ещё одна/Short\n";

const char* const kEncodings[] = {"cp866", "cp1251",   "koi8-r",  "iso-8859-5",
                                  "utf-8", "utf-16le", "utf-16be"};

TEST_F(ScanFormatsTest, TheSameTextInEachEncodingGivesTheSameRuns) {
  Write("text.src", kText);
  for (const char* e : kEncodings)
    ASSERT_EQ(Shell(std::string("iconv -f utf-8 -t ") + e + " text.src > text." + e +
                    " || iconv -f utf-8 -t " + (std::string(e) == "cp866" ? "ibm866" : e) +
                    " text.src > text." + e),
              0)
        << e;
  std::string lines, report;
  for (const char* e : kEncodings) {
    SCOPED_TRACE(e);
    const std::string common =
        std::string(" --classes all -n 3 --encoding ") + e + " - < text." + e;
    ASSERT_EQ(Shell("$SCAN --format lines" + common + " > lines.txt"), 0);
    ASSERT_EQ(Shell("$SCAN --format report --report -" + common + " > report.txt"), 0);
    ASSERT_EQ(Shell("$SCAN --format lines --output-encoding cp866" + common + " > cp866.txt"), 0);
    if (lines.empty()) {
      lines = Read("lines.txt");
      report = Read("report.txt");
      EXPECT_NE(lines.find("\nж ЕЖИК в тумане: 42 раза (\"да\")\n"), std::string::npos) << lines;
      EXPECT_NE(lines.find("\nлка\n"), std::string::npos) << lines;
      continue;
    }
    EXPECT_EQ(Read("lines.txt"), lines);
    // The report is code page 866 whatever the source is written in.
    EXPECT_TRUE(Read("report.txt") == report);
    ASSERT_EQ(Shell("iconv -f cp866 -t utf-8 cp866.txt > back.txt || iconv -f ibm866 -t utf-8 "
                    "cp866.txt > back.txt"),
              0);
    EXPECT_EQ(Read("back.txt"), lines);
  }
}

// With --output-encoding cp866 a line is code page 866 whole, the name -f writes before it too
// ('?' for what code page 866 lacks), so that iconv reads it back; standard input is named as
// strings names it.
TEST_F(ScanFormatsTest, TheOutputEncodingCoversTheNames) {
  Write("Данные-é.bin", "Привет, мир");
  ASSERT_EQ(Shell("printf 'from the pipe' | $SCAN -f -e utf-8 --output-encoding cp866 "
                  "Данные-é.bin - > named.txt"),
            0);
  ASSERT_EQ(Shell("iconv -f cp866 -t utf-8 named.txt > back.txt || iconv -f ibm866 -t utf-8 "
                  "named.txt > back.txt"),
            0);
  EXPECT_EQ(Read("back.txt"), "Данные-?.bin: Привет, мир\n{standard input}: from the pipe\n");
  ASSERT_EQ(Shell("$SCAN -f -e utf-8 Данные-é.bin > utf8.txt"), 0);
  EXPECT_EQ(Read("utf8.txt"), "Данные-é.bin: Привет, мир\n");
}

// Every JSON line parses with python3's json module, as one object with the four members, and
// the objects say what the lines say: "NAME: OFFSET TEXT" with -f -t d.
TEST_F(ScanFormatsTest, JsonLinesParseAndAgreeWithTheLines) {
  if (Shell("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "python3 is not installed";
  Write("check.py",
        "import json, sys\n"
        "lines = open(sys.argv[2], 'rb').read().decode('utf-8').split('\\n')\n"
        "assert lines.pop() == ''\n"
        "count = 0\n"
        "for n, raw in enumerate(open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]):\n"
        "    o = json.loads(raw.decode('utf-8'))\n"
        "    assert sorted(o) == ['encoding', 'offset', 'source', 'text'], raw\n"
        "    want = '%s: %7d %s' % (o['source'], o['offset'], o['text'])\n"
        "    assert lines[n] == want, (lines[n], want)\n"
        "    count += 1\n"
        "assert count == len(lines) and count > 100, count\n");
  for (const char* program : {"/usr/bin/ls", TOLVERN_SCAN_PATH}) {
    SCOPED_TRACE(program);
    const std::string sources = std::string(program) + " text.bin";
    Write("text.bin", std::string(kText) + "\xff\xfe\x01\x00Сырые байты \x1b[31m");
    const std::string common =
        " --classes all --encoding cp866,utf-8,utf-16le,cp1251 -j 3 " + sources;
    ASSERT_EQ(Shell("$SCAN --format json" + common + " > runs.json"), 0);
    ASSERT_EQ(Shell("$SCAN --format lines -f -t d" + common + " > runs.txt"), 0);
    EXPECT_EQ(Shell("python3 check.py runs.json runs.txt"), 0);
  }
  // A name that is not UTF-8, with control characters, still gives valid JSON.
  Write(std::string("n\x01\xff.bin"), "some words here");
  ASSERT_EQ(Shell("$SCAN --format json \"$(printf 'n\\001\\377.bin')\" > odd.json"), 0);
  EXPECT_EQ(Shell("python3 -c 'import json,sys; o = json.loads(open(\"odd.json\").read()); "
                  "assert o[\"text\"] == \"some words here\" and o[\"source\"].startswith(\"n\")'"),
            0)
      << Read("odd.json");
}

}  // namespace

namespace {

// Every format and encoding is the same for any number of jobs, and the outputs of consecutive
// ranges put together are the whole, whichever byte a range starts at (inside a UTF-8
// character, at the odd byte of a UTF-16 unit).
TEST_F(ScanFormatsTest, JobsAndRangesHoldForEveryFormat) {
  Write("text.src", kText);
  ASSERT_EQ(Shell("{ cat " + Quoted(TOLVERN_SCAN_PATH) +
                  "; iconv -f utf-8 -t utf-16le text.src; cat text.src; } > mixed.bin"),
            0);
  const std::string size = std::to_string(fs::file_size(scratch_.path() / "mixed.bin"));
  const char* const formats[] = {"--format report --report -", "--format lines -f -t x",
                                 "--format json"};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    const std::string common =
        std::string(" ") + format + " --classes all --encoding utf-16le,cp866,utf-8 mixed.bin";
    ASSERT_EQ(Shell("$SCAN -j 1" + common + " > whole.txt"), 0);
    ASSERT_EQ(Shell("$SCAN -j 8" + common + " > jobs.txt"), 0);
    EXPECT_TRUE(Read("jobs.txt") == Read("whole.txt"));
    // Cuts at odd offsets and one byte apart, so that some fall inside characters.
    ASSERT_EQ(Shell("s=" + size +
                    "; : > parts.txt; for cut in 0 1001 1002 1003 $((s / 3)) $((s / 3 + 1)) "
                    "$((s - 7)); do echo $cut; done > cuts; echo $s >> cuts; prev=; "
                    "for c in $(cat cuts); do [ -n \"$prev\" ] && $SCAN -j 3 --range $prev:$c" +
                    common + " >> parts.txt; prev=$c; done"),
              0);
    EXPECT_TRUE(Read("parts.txt") == Read("whole.txt"));
  }
}

// Runs that wait behind a long run of another encoding go to a scratch file; when none can be
// made they are missing, and the run says so and fails instead of passing for done.
TEST_F(ScanFormatsTest, AScratchFileThatCannotBeMadeIsAFailure) {
  // One long run in code page 866 (а is 0xA0), and in CP1251 (where 0xA0 is a no-break space)
  // a short run every six bytes: far more than the memory the queue keeps before it spills.
  ASSERT_EQ(Shell("yes abcde | head -n 600000 | tr '\\n' '\\240' > long.bin"), 0);
  ASSERT_EQ(Shell("TMPDIR=/nonexistent/dir $SCAN --format lines --encoding cp866,cp1251 "
                  "--classes all long.bin > out.txt 2> err.txt"),
            1);
  EXPECT_NE(Read("err.txt").find("tolvern-scan: cannot keep the runs waiting"), std::string::npos)
      << Read("err.txt");
  EXPECT_NE(Read("err.txt").find("could not be made or written: No such file or directory; runs "
                                 "of long.bin are missing"),
            std::string::npos)
      << Read("err.txt");
  // With a scratch file, all of them.
  ASSERT_EQ(Shell("$SCAN --format lines --encoding cp866,cp1251 --classes all long.bin | wc -l "
                  "> count.txt"),
            0);
  EXPECT_EQ(Read("count.txt"), "600001\n");

  // A full scratch file system, in a mount namespace of its own where the host allows one.
  if (Shell("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot mount a small file system in a namespace of its own (unshare -m)";
  EXPECT_EQ(Shell("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt && TMPDIR=/mnt \"$1\" "
                  "--format lines --encoding cp866,cp1251 --classes all long.bin' sh \"$SCAN\" "
                  "> out.txt 2> err.txt"),
            1);
  EXPECT_NE(Read("err.txt").find("could not be made or written: No space left on device"),
            std::string::npos)
      << Read("err.txt");
}

}  // namespace
