// Reports the built tolvern must not write, or cannot write whole, run from a shell's point of
// view: each run in a process group of its own under a time limit, so that a hang fails the
// case, and with the host's limits a shell can set (the file-size limit).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/common/unix_socket.h"
#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

constexpr int kNoLimit = -1;

class ReportGuards : public DriveTest {
 protected:
  // tolvern --headless --dump ... --mount C=c/ --keys KEYS ARGS..., started in c/ in a process
  // group of its own, with at most `file_size_limit` bytes to a file when that is given; the
  // group is ended after 30 s.
  TolvernRun RunGuarded(const std::string& keys, std::vector<std::string> args = {},
                        long file_size_limit = kNoLimit) {
    test_support::ScratchDir out("guarded");
    const fs::path dump = out.path() / "screen.txt";
    const fs::path errors = out.path() / "errors.txt";
    std::vector<std::string> argv_text = {TOLVERN_PATH, "--headless",       "--dump", dump.string(),
                                          "--mount",    "C=" + c_.string(), "--keys", keys};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    test_support::GroupRunSetup setup;
    setup.cwd = c_;
    setup.errors = errors;
    if (file_size_limit != kNoLimit) setup.file_size_limit = static_cast<rlim_t>(file_size_limit);
    TolvernRun run;
    run.exit_code = test_support::RunInOwnGroup(argv_text, setup);
    run.errors = test_support::ReadHostFile(errors);
    run.dump_written = fs::exists(dump);
    if (run.dump_written) run.dump = test_support::ReadHostFile(dump);
    return run;
  }

  // The run ended waiting in the message box, which shows `message` on its text row.
  static void ExpectMessageBox(const TolvernRun& run, const Text& message) {
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp) << run.errors;
    const Screen s(run.dump);
    EXPECT_NE(s.Find(message, 11), 0) << "row 11: " << U(s.Row(11));
    EXPECT_EQ(U(s.Cells(30, 13, 21)), U("Нажмите любую клавишу"_cp866));
  }
};

const Text kCannotOpen = "Не могу открыть выходной файл"_cp866;

std::string ReportNamed(const std::string& name) {
  return kReportName + name + "<Enter>";
}

// The memory image is read when the program starts; a report that is that file, by whatever
// name it is typed, would destroy it and is refused as a report that is the source is.
TEST_F(ReportGuards, AReportThatIsTheMemoryImageIsRefusedAndTheImageKept) {
  std::string image = "memory words in the image";
  image.resize(64, '\0');
  Put("dump.bin", image);
  fs::create_directory(c_ / "sub");
  fs::create_symlink("dump.bin", c_ / "link.bin");
  fs::create_hard_link(c_ / "dump.bin", c_ / "hard.bin");
  const std::vector<std::string> args = {"--memory-image", (c_ / "dump.bin").string()};
  const std::string from_memory = kFromMemory + "00000003<Enter><Esc>";
  for (const char* name :
       {"DUMP.BIN", "dump.bin", "C:\\DUMP.BIN", "SUB\\..\\DUMP.BIN", "LINK.BIN", "HARD.BIN"}) {
    SCOPED_TRACE(name);
    ExpectMessageBox(RunGuarded(from_memory + ReportNamed(name) + kRun, args), kCannotOpen);
    EXPECT_EQ(Get("dump.bin"), image);
  }
  // Another report is written from the image.
  const TolvernRun run = RunGuarded(from_memory + ReportNamed("OTHER.REP") + kRun + kExit, args);
  EXPECT_EQ(run.exit_code, kExitDone) << run.errors;
  EXPECT_EQ(Get("OTHER.REP"),
            ("Поиск по сегментам 0 - 3"_cp866).str() + "\r\n\r\nmemory words in the image\r\n");
}

// A report whose other end is not there (a pipe without its reader, a socket) cannot be opened:
// the program says so instead of waiting where no key helps. With its reader there, a pipe
// takes the report.
TEST_F(ReportGuards, AReportWithoutItsReaderIsRefusedAtOnce) {
  Put("data.bin", "words to report\n");
  ASSERT_EQ(mkfifo((c_ / "p").c_str(), 0600), 0);
  test_support::MakeSocket(c_ / "sock");
  const std::string pick = kFromFile + "<Enter><Esc>";  // C:\ lists data.bin first
  for (const char* name : {"P", "SOCK"}) {
    SCOPED_TRACE(name);
    ExpectMessageBox(RunGuarded(pick + ReportNamed(name) + kRun), kCannotOpen);
  }

  const int reader = open((c_ / "p").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const TolvernRun run = RunGuarded(pick + ReportNamed("P") + kRun + kExit);
  EXPECT_EQ(run.exit_code, kExitDone) << run.errors;
  char got[256] = {};
  const ssize_t n = read(reader, got, sizeof got - 1);
  close(reader);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0),
            ("Поиск по файлу C:\\DATA.BIN"_cp866).str() + "\r\n\r\nwords to report\r\n");
}

// The program keeps a source pipe without a writer from hanging it: it reads as empty.
TEST_F(ReportGuards, ASourcePipeWithoutAWriterIsReadAsEmpty) {
  ASSERT_EQ(mkfifo((c_ / "p").c_str(), 0600), 0);
  const TolvernRun run = RunGuarded(kFromFile + "<Enter><Esc>" + kRun + kExit);
  EXPECT_EQ(run.exit_code, kExitDone) << run.errors;
  EXPECT_EQ(Get("TOLVERN.REP"), ("Поиск по файлу C:\\P"_cp866).str() + "\r\n\r\n");
}

// A report past the file-size limit is a failed write, told as a full disk is, not the end of
// the program.
TEST_F(ReportGuards, AReportPastTheFileSizeLimitIsAWriteFailure) {
  std::string words;
  while (words.size() < 1'000'000) words += "some words on a line\n";
  Put("big.txt", words);
  const TolvernRun run =
      RunGuarded(kFromFile + "<Enter><Esc>" + kRun, {}, /*file_size_limit=*/256 * 1024);
  ExpectMessageBox(run, "Ошибка записи в выходной файл"_cp866);
  EXPECT_EQ(fs::file_size(c_ / "TOLVERN.REP"), 256u * 1024);
}

}  // namespace
}  // namespace program_test
