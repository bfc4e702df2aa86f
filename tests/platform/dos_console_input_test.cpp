// The DOS device CON read as a file from a host descriptor shared with another process (a
// shell's standard input): its bytes come through, its flags and its place stay the others'.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/dos_test_fixture.h"

namespace dos_test {
namespace {

using namespace platform;

class DosConsoleInputTest : public DosTest {
 protected:
  void BootWithInput(int fd) {
    MachineConfig config;
    config.console_input = fd;
    Boot(config);
  }
};

std::string ReadAll(DosFile& f) {
  std::string out;
  std::vector<std::uint8_t> buffer(100000);
  for (;;) {
    const std::size_t n = FileReadBlock(f, buffer.data(), buffer.size());
    if (n == 0) break;
    out.append(reinterpret_cast<const char*>(buffer.data()), n);
  }
  return out;
}

// A pipe and a socket, as a shell hands them: what arrives is read to the end, and the
// descriptor is still blocking and still open afterwards, as its other holders left it.
TEST_F(DosConsoleInputTest, ReadsAPipeOrASocketWithoutChangingIt) {
  for (const bool socket_pair : {false, true}) {
    SCOPED_TRACE(socket_pair ? "socket" : "pipe");
    int ends[2];
    ASSERT_EQ(socket_pair ? socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : pipe(ends), 0);
    BootWithInput(ends[0]);
    // The bytes come late and in two pieces: the read waits for them.
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(write(ends[1], "first ", 6), 6);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(write(ends[1], "second", 6), 6);
      close(ends[1]);
    });
    DosFile f;
    ASSERT_EQ(FileOpen(f, T("con")), 0);
    EXPECT_FALSE(FileCanReadAt(f));
    EXPECT_EQ(ReadAll(f), "first second");
    writer.join();
    FileClose(f);
    EXPECT_EQ(fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(fcntl(ends[0], F_GETFD) & FD_CLOEXEC, 0);
    close(ends[0]);
    EXPECT_EQ(TakeIoError(), 0);
  }
}

// A descriptor its other holder made non-blocking is read all the same, and left non-blocking.
TEST_F(DosConsoleInputTest, ANonBlockingDescriptorIsWaitedFor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  BootWithInput(ends[0]);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(ends[1], "late", 4), 4);
    close(ends[1]);
  });
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("CON")), 0);
  EXPECT_EQ(ReadAll(f), "late");
  writer.join();
  FileClose(f);
  EXPECT_NE(fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
  close(ends[0]);
}

// A regular file is read by position from its start; one a shell has read into is read on
// from where it was, in order.
TEST_F(DosConsoleInputTest, ARegularFileFromItsStartOrFromWhereItWas) {
  Put("in.txt", "0123456789");
  const int fd = open(Host("in.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  BootWithInput(fd);
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("CON")), 0);
  EXPECT_TRUE(FileCanReadAt(f));
  EXPECT_EQ(FileLength(f), 10u);
  EXPECT_EQ(ReadAll(f), "0123456789");
  FileClose(f);

  ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);
  ASSERT_EQ(FileOpen(f, T("CON")), 0);
  EXPECT_FALSE(FileCanReadAt(f));
  EXPECT_EQ(ReadAll(f), "456789");
  FileClose(f);
  close(fd);
}

// Without a console input CON is a file like any other, as before; with one, only the bare
// name is the device.
TEST_F(DosConsoleInputTest, OnlyTheBareNameIsTheDevice) {
  Put("CON", "a host file");
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("CON")), 0);
  EXPECT_EQ(ReadAll(f), "a host file");
  FileClose(f);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "piped", 5), 5);
  close(ends[1]);
  BootWithInput(ends[0]);
  ASSERT_EQ(FileOpen(f, T("./con")), 0);
  EXPECT_EQ(ReadAll(f), "a host file");
  FileClose(f);
  ASSERT_EQ(FileOpen(f, T("Con")), 0);
  EXPECT_EQ(ReadAll(f), "piped");
  FileClose(f);
  close(ends[0]);
}

// A descriptor that is not open, or a directory, is no file to read.
TEST_F(DosConsoleInputTest, AClosedDescriptorOrADirectoryCannotBeOpened) {
  constexpr int kClosed = 1000;
  ASSERT_EQ(fcntl(kClosed, F_GETFD), -1);
  BootWithInput(kClosed);
  DosFile f;
  EXPECT_EQ(FileOpen(f, T("CON")), kDosInvalidHandle);
  EXPECT_EQ(dos().host_error(), EBADF);
  EXPECT_EQ(TakeIoError(), kDosInvalidHandle);

  const int dir = open(root_.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  BootWithInput(dir);
  EXPECT_EQ(FileOpen(f, T("CON")), kDosAccessDenied);
  EXPECT_EQ(dos().host_error(), EISDIR);
  EXPECT_EQ(TakeIoError(), kDosAccessDenied);
  close(dir);
}

}  // namespace
}  // namespace dos_test
