// Reports the built tolvern must not write, or cannot write whole, run from a shell's point of
// view: each run in a process group of its own under a time limit, so that a hang fails the
// case, and with the host's limits a shell can set (the file-size limit).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/group_run.h"
#include "tests/common/shell_script.h"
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

// Whether another holder has the report lock on the file: a lock of the test's own is refused.
bool LockedElsewhere(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool refused = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return refused;
}

// A report another run holds the lock on is refused as one that cannot be opened, and left as
// it was, under any name; once the lock is let go, the same keys write it.
TEST_F(ReportGuards, AReportAnotherRunWritesIsRefusedAndKept) {
  Put("data.txt", "words to report\n");
  Put("OTHER.REP", "another run's report\r\n");
  fs::create_symlink("OTHER.REP", c_ / "link.rep");
  const int holder = open((c_ / "OTHER.REP").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  const std::string pick = kFromFile + "<Enter><Esc>";  // C:\ lists data.txt first
  for (const char* name : {"OTHER.REP", "other.rep", "LINK.REP"}) {
    SCOPED_TRACE(name);
    ExpectMessageBox(RunGuarded(pick + ReportNamed(name) + kRun), kCannotOpen);
    EXPECT_EQ(Get("OTHER.REP"), "another run's report\r\n");
  }
  close(holder);
  const TolvernRun run = RunGuarded(pick + ReportNamed("OTHER.REP") + kRun + kExit);
  EXPECT_EQ(run.exit_code, kExitDone) << run.errors;
  EXPECT_EQ(Get("OTHER.REP"),
            ("Поиск по файлу C:\\DATA.TXT"_cp866).str() + "\r\n\r\nwords to report\r\n");
}

// The program holds the lock on its report from its creation to its close: a tolvern-scan run
// meanwhile is refused and leaves the program's report whole. The run is held up on a source
// pipe whose writer says nothing yet. It was started with descriptors 0-2 closed, which it has
// opened on /dev/null first, so that the report took none of them.
TEST_F(ReportGuards, AScanIsRefusedTheReportTheProgramWrites) {
  ASSERT_EQ(mkfifo((c_ / "p").c_str(), 0600), 0);
  const int writer = open((c_ / "p").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  test_support::ScratchDir out("guarded");
  test_support::WriteHostFile(out.path() / "other.txt", "scanned words\n");
  const fs::path report = c_ / "TOLVERN.REP";
  const std::string program =
      "exec " + test_support::Quoted(TOLVERN_PATH) + " --headless --mount " +
      test_support::Quoted("C=" + c_.string()) + " --keys " +
      test_support::Quoted(kFromFile + "<Enter><Esc>" + kRun + kExit) + " 0<&- 1>&- 2>&-";
  test_support::GroupRunSetup setup;
  setup.cwd = c_;
  const pid_t pid = test_support::StartInOwnGroup({"/bin/sh", "-c", program}, setup);
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 2000 && !LockedElsewhere(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(LockedElsewhere(report)) << "the program does not hold its report's lock";

  const fs::path proc = "/proc/" + std::to_string(pid) + "/fd";
  for (const char* fd : {"0", "1", "2"})
    EXPECT_EQ(fs::read_symlink(proc / fd).string(), "/dev/null") << "descriptor " << fd;

  const std::string scan = "cd " + test_support::Quoted(out.path().string()) + " && " +
                           test_support::Quoted(TOLVERN_SCAN_PATH) + " --report " +
                           test_support::Quoted(report.string()) +
                           " other.txt 2>errors.txt >/dev/null";
  EXPECT_EQ(test_support::RunShellInOwnGroup(scan), kExitBadOptions);
  EXPECT_NE(test_support::ReadHostFile(out.path() / "errors.txt")
                .find("is being written by another run (it is locked)"),
            std::string::npos);

  const std::string words = "piped words\n";
  ASSERT_EQ(write(writer, words.data(), words.size()), static_cast<ssize_t>(words.size()));
  close(writer);
  const test_support::GroupEnd end = test_support::WaitForGroup(pid, std::chrono::seconds(30));
  EXPECT_EQ(end.ExitCode(), kExitDone);
  EXPECT_EQ(Get("TOLVERN.REP"), ("Поиск по файлу C:\\P"_cp866).str() + "\r\n\r\npiped words\r\n");
}

}  // namespace
}  // namespace program_test
