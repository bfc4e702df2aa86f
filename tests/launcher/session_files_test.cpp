// What tolvern says at its end of the files its session wrote: each report's size and runs,
// counted a block at a time, and what a name holds that is no report (a device, a pipe, a file
// removed since), shown as text.
#include "launcher/session_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/host_files.h"

namespace {

namespace fs = std::filesystem;
using launcher::DescribeCreatedFile;
using platform::CreatedTextFile;

// `lines` lines of lengths that wander (1 to 300 bytes, line end included), so that line ends
// fall at every place of the counter's stretches and of the 1 MiB blocks it reads.
std::string Lines(std::size_t lines) {
  std::string text;
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < lines; ++i) {
    seed = seed * 1103515245u + 12345u;
    text.append((seed >> 16) % 299, 'a');
    text += "\r\n";
  }
  return text;
}

TEST(SessionFiles, CountsBytesAndLinesInBlocksWhereverTheLineEndsFall) {
  struct Case {
    std::string what, text;
    std::uint64_t lines;
  };
  const std::string many = Lines(40'000);  // about 6 MiB
  const Case cases[] = {
      {"empty", "", 0},
      {"a line without its end", "abc", 1},
      {"one line", "abc\r\n", 1},
      {"an empty line", "\n", 1},
      {"a last line without its end", "a\r\nb\r\nc", 3},
      {"one long line", std::string(3 << 20, 'x') + "\n", 1},
      {"line ends only", std::string(5000, '\n'), 5000},
      {"many lines over several blocks", many, 40'000},
      {"the same, cut short of its last line end", many.substr(0, many.size() - 1), 40'000},
  };
  test_support::ScratchDir dir("session");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir.path() / "file";
    ASSERT_TRUE(test_support::WriteHostFile(path, c.text));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    launcher::FileLines count;
    int error = 0;
    EXPECT_TRUE(launcher::CountLines(fd, count, error));
    close(fd);
    EXPECT_EQ(count.bytes, c.text.size());
    EXPECT_EQ(count.lines, c.lines);
  }
}

TEST(SessionFiles, AFailedReadIsReportedWithTheHostsReason) {
  const int fd = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  launcher::FileLines count;
  int error = 0;
  EXPECT_FALSE(launcher::CountLines(fd, count, error));
  EXPECT_EQ(error, EISDIR);
  close(fd);
}

TEST(SessionFiles, DescribesAReportByItsRunsAndAnythingElseByWhatItIs) {
  test_support::ScratchDir dir("session");
  const std::string header = "Header of C:\\IN\r\n\r\n";
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it to read would wait
  fs::create_directory(dir.path() / "DIR.REP");
  struct Case {
    std::string name;
    bool written;  // a regular file holding `text` is there
    std::string text;
    bool dos_device;
    std::string said;
  };
  const std::string at = dir.path().string() + "/";
  const Case cases[] = {
      {at + "RUNS.REP", true, header + "Hello\r\n world\r\n", false,
       at + "RUNS.REP (" + std::to_string(header.size() + 15) + " bytes, 2 runs)"},
      {at + "ONE.REP", true, header + "Hello\r\n", false,
       at + "ONE.REP (" + std::to_string(header.size() + 7) + " bytes, 1 run)"},
      {at + "HEADER.REP", true, header, false,
       at + "HEADER.REP (" + std::to_string(header.size()) + " bytes, 0 runs)"},
      {at + "EMPTY.REP", true, "", false, at + "EMPTY.REP (0 bytes, 0 runs)"},
      {at + "BYTE.REP", true, "x", false, at + "BYTE.REP (1 byte, 0 runs)"},
      {"NUL", false, "", true, "NUL (a DOS device)"},
      {"CON", false, "", true, "CON (a DOS device)"},
      {fifo.string(), false, "", false, fifo.string() + " (a pipe)"},
      {"/dev/null", false, "", false, "/dev/null (a device)"},
      {at + "GONE.REP", false, "", false, at + "GONE.REP (no longer there)"},
      {at + "DIR.REP", false, "", false, at + "DIR.REP (a directory now)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.written) {
      ASSERT_TRUE(test_support::WriteHostFile(c.name, c.text));
    }
    EXPECT_EQ(DescribeCreatedFile(CreatedTextFile{c.name, c.dos_device}), c.said);
  }
}

TEST(SessionFiles, ShowsOneLineEachInOrderWithNamesAsText) {
  test_support::ScratchDir dir("session");
  const fs::path report = dir.path() / "A\x1b[2J.REP";
  ASSERT_TRUE(test_support::WriteHostFile(report, "h\r\n\r\nrun\r\n"));
  const std::string shown = dir.path().string() + "/A?[2J.REP";
  testing::internal::CaptureStderr();
  launcher::ShowCreatedFiles("tolvern", {{report.string(), false}, {"NUL", true}});
  launcher::ShowCreatedFiles("tolvern", {});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tolvern: wrote " + shown + " (10 bytes, 1 run)\ntolvern: wrote NUL (a DOS device)\n");
}

}  // namespace
