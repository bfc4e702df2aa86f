// What the launcher's host policy makes of opening and creating files: host files no text file
// may be, pipes whose other end is not there (waited for or not), locked text files, and the
// host's reason for a failed read.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "tests/platform/dos_test_fixture.h"

namespace dos_test {
namespace {

using namespace platform;

class DosFileGuardsTest : public DosTest {};

// Opens the reading end of a pipe should the code under test still wait at its writing end
// after a while, so that a wait that must not happen fails the test instead of hanging it.
class PipeRescue {
 public:
  explicit PipeRescue(const fs::path& pipe)
      : thread_([this, pipe] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (done_changed_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; }))
            return;
          rescued_ = true;
          fd_ = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }) {}
  ~PipeRescue() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  PipeRescue(const PipeRescue&) = delete;
  PipeRescue& operator=(const PipeRescue&) = delete;

  bool rescued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rescued_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  bool rescued_ = false;
  int fd_ = -1;
  std::thread thread_;
};

// A Unix socket bound at the path: the host refuses to open it as a file (ENXIO).
bool BindSocket(const fs::path& path, int& fd) {
  fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.string().size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

TEST_F(DosFileGuardsTest, AFileNeverWrittenIsRefusedWhateverNameReachesIt) {
  const std::string image = "the memory image\n";
  Put("dump.bin", image);
  Dir("sub");
  ASSERT_EQ(symlink("dump.bin", Host("link.bin").c_str()), 0);
  ASSERT_EQ(link(Host("dump.bin").c_str(), Host("hard.bin").c_str()), 0);
  platform::MachineConfig config;
  config.never_written.push_back(Host("dump.bin"));
  Boot(config);
  for (const char* name :
       {"DUMP.BIN", "dump.bin", "C:\\DUMP.BIN", "SUB\\..\\DUMP.BIN", "LINK.BIN", "HARD.BIN"}) {
    SCOPED_TRACE(name);
    DosTextFile t;
    EXPECT_EQ(TextFileCreate(t, T(name)), kDosAccessDenied);
    EXPECT_EQ(t.handle, 0);
    EXPECT_EQ(TakeIoError(), kDosAccessDenied);
    EXPECT_EQ(Get("dump.bin"), image);
  }
  // Other files are made as ever.
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("OTHER.REP")), 0);
  TextFileWrite(t, T("report"));
  TextFileClose(t);
  EXPECT_EQ(Get("OTHER.REP"), "report");
}

// The program's machine waits at no pipe: a text file needs its reader there already, and a
// device without its partner is no text file.
TEST_F(DosFileGuardsTest, WithoutWaitingATextFileWithNoReaderCannotBeCreated) {
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0600), 0);
  int socket_fd = -1;
  ASSERT_TRUE(BindSocket(Host("sock"), socket_fd)) << std::strerror(errno);
  Boot();
  {
    PipeRescue rescue(Host("pipe"));
    DosTextFile t;
    EXPECT_EQ(TextFileCreate(t, T("PIPE")), kDosAccessDenied);
    EXPECT_EQ(dos().host_error(), ENXIO);
    EXPECT_EQ(TakeIoError(), kDosAccessDenied);
    TextFileClose(t);
    EXPECT_FALSE(rescue.rescued()) << "the creation waited for a reader";
  }
  DosTextFile t;
  EXPECT_EQ(TextFileCreate(t, T("SOCK")), kDosAccessDenied);
  EXPECT_EQ(dos().host_error(), ENXIO);
  EXPECT_EQ(TakeIoError(), kDosAccessDenied);
  close(socket_fd);

  // With its reader there, the pipe takes the text, and writes wait for the reader as ever.
  const int reader = open(Host("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(TextFileCreate(t, T("PIPE")), 0);
  TextFileWrite(t, T("through the pipe"));
  TextFileClose(t);
  EXPECT_EQ(TakeIoError(), 0);
  char got[64] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 16);
  EXPECT_EQ(std::string(got), "through the pipe");
  close(reader);
}

// tolvern-scan's machine waits at a pipe for its other end, as shell tools do.
TEST_F(DosFileGuardsTest, WaitingAPipeIsOpenedOnceItsOtherEndComes) {
  ASSERT_EQ(mkfifo(Host("out").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Host("in").c_str(), 0600), 0);
  platform::MachineConfig config;
  config.wait_for_pipe_ends = true;
  Boot(config);

  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Not waiting itself, should the creation have given up.
    const int fd = open(Host("out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[256];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    if (fd >= 0) close(fd);
  });
  DosTextFile t;
  EXPECT_EQ(TextFileCreate(t, T("OUT")), 0);
  TextFileWrite(t, T("for the late reader"));
  TextFileClose(t);
  reader.join();
  EXPECT_EQ(got, "for the late reader");

  // A writer that comes late: the open waits for it rather than finding an empty pipe. Should
  // the open not wait, the writer gives up once no reader has come for a while.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd;
    while ((fd = open(Host("in").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = write(fd, "late words", 10);
    close(fd);
  });
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("IN")), 0);
  std::string read_back;
  while (!FileAtEnd(f)) read_back += static_cast<char>(FileReadByte(f));
  FileClose(f);
  writer.join();
  EXPECT_EQ(read_back, "late words");
}

// The program's machine keeps a pipe without a writer from hanging it: it reads as empty.
TEST_F(DosFileGuardsTest, WithoutWaitingAPipeWithNoWriterReadsAsEmpty) {
  ASSERT_EQ(mkfifo(Host("in").c_str(), 0600), 0);
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("IN")), 0);
  EXPECT_TRUE(FileAtEnd(f));
  FileClose(f);
}

// A locked text file is refused before it is emptied; a machine not told to lock takes no lock.
TEST_F(DosFileGuardsTest, ALockedTextFileIsRefusedAndLeftWhole) {
  platform::MachineConfig config;
  config.lock_text_files = true;
  Boot(config);
  DosTextFile first, second;
  ASSERT_EQ(TextFileCreate(first, T("R.REP")), 0);
  const std::string part(200000, 'a');  // more than the buffer holds: on the disk now
  TextFileWriteBlock(first, reinterpret_cast<const std::uint8_t*>(part.data()), part.size());
  EXPECT_EQ(TextFileCreate(second, T("r.rep")), kDosSharingViolation);
  EXPECT_EQ(dos().host_error(), EWOULDBLOCK);
  EXPECT_EQ(TakeIoError(), kDosSharingViolation);
  EXPECT_EQ(fs::file_size(Host("R.REP")), part.size());
  TextFileWrite(first, T("end"));
  TextFileClose(first);
  EXPECT_EQ(TakeIoError(), 0);
  EXPECT_EQ(Get("R.REP"), part + "end");

  // Closed, it is free again; a lock held outside the machine counts as well.
  ASSERT_EQ(TextFileCreate(second, T("R.REP")), 0);
  TextFileClose(second);
  Put("held.rep", "kept");
  const int holder = open(Host("held.rep").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(TextFileCreate(second, T("HELD.REP")), kDosSharingViolation);
  EXPECT_EQ(Get("held.rep"), "kept");
  close(holder);
  TakeIoError();

  Boot();
  ASSERT_EQ(TextFileCreate(first, T("R.REP")), 0);
  EXPECT_EQ(TextFileCreate(second, T("R.REP")), 0);
  TextFileClose(second);
  TextFileClose(first);
}

// A text file whose name is a link to nothing is refused, and nothing is made where the link
// points, inside the drive or outside it; a link to a file writes that file.
TEST_F(DosFileGuardsTest, ALinkToNothingIsNoTextFileToMake) {
  test_support::ScratchDir outside("dos-outside");
  const fs::path away = outside.path() / "AWAY.REP";
  ASSERT_EQ(symlink(away.c_str(), Host("away.rep").c_str()), 0);
  ASSERT_EQ(symlink("MISSING.REP", Host("here.rep").c_str()), 0);
  ASSERT_EQ(symlink("nodir/X.REP", Host("nodir.rep").c_str()), 0);
  Put("REAL.REP", "old");
  ASSERT_EQ(symlink("REAL.REP", Host("real.rep").c_str()), 0);
  for (const bool lock : {false, true}) {
    platform::MachineConfig config;
    config.lock_text_files = lock;
    Boot(config);
    for (const char* name : {"AWAY.REP", "HERE.REP", "NODIR.REP"}) {
      SCOPED_TRACE(name);
      DosTextFile t;
      EXPECT_EQ(TextFileCreate(t, T(name)), kDosPathNotFound);
      EXPECT_EQ(dos().host_error(), ENOENT);
      EXPECT_EQ(TakeIoError(), kDosPathNotFound);
    }
    EXPECT_FALSE(fs::exists(away));
    EXPECT_FALSE(fs::exists(Host("MISSING.REP")));
    DosTextFile t;
    ASSERT_EQ(TextFileCreate(t, T("real.rep")), 0);
    TextFileWrite(t, T("new"));
    TextFileClose(t);
    EXPECT_EQ(TakeIoError(), 0);
    EXPECT_EQ(Get("REAL.REP"), "new");
    EXPECT_TRUE(fs::is_symlink(Host("real.rep")));
  }
}

TEST_F(DosFileGuardsTest, AFailedReadKeepsTheHostsReason) {
  // Reading a process's own memory at offset 0 fails with EIO.
  if (symlink("/proc/self/mem", Host("mem").c_str()) != 0) GTEST_SKIP();
  Boot();
  EXPECT_EQ(dos().host_read_error(), 0);
  DosFile f;
  if (FileOpen(f, T("MEM")) != 0) GTEST_SKIP() << "no /proc";
  EXPECT_TRUE(FileAtEnd(f));
  EXPECT_EQ(FileReadError(f), kDosReadFault);
  EXPECT_EQ(dos().host_read_error(), EIO);
  FileClose(f);
}

}  // namespace
}  // namespace dos_test
