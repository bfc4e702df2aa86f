// Reading files by position: what FileReadAt gives, that it leaves the file as it was, that
// threads can share a file, and the sources that have no positions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/platform/dos_test_fixture.h"

namespace dos_test {
namespace {

using namespace platform;

class DosPositionalReadTest : public DosTest {};

std::string Pattern(std::size_t size) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 13 + i / 251);
  return data;
}

TEST_F(DosPositionalReadTest, ReadsTheBytesAtAnOffsetAndLeavesThePositionAlone) {
  const std::string data = Pattern(300000);
  Put("data.bin", data);
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("DATA.BIN")), 0);
  ASSERT_TRUE(FileCanReadAt(f));
  EXPECT_EQ(FileReadByte(f), static_cast<std::uint8_t>(data[0]));
  const std::uint64_t before = dos().bytes_read();

  struct Case {
    std::uint64_t offset;
    std::size_t count, got;
  };
  const Case cases[] = {
      {0, 10, 10},
      {12345, 70000, 70000},
      {299990, 10, 10},
      {299990, 100, 10},          // the end comes first
      {300000, 5, 0},             // at the end
      {400000, 5, 0},             // past it
      {~std::uint64_t{0}, 5, 0},  // past any host offset
      {std::uint64_t{1} << 63, 5, 0},
      {(std::uint64_t{1} << 63) - 1, 5, 0},  // a read that would reach past the last offset
      {5, 0, 0},
  };
  std::uint64_t total = 0;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> buffer(c.count + 1, 0xEE);
    std::uint16_t error = 99;
    EXPECT_EQ(FileReadAt(f, c.offset, buffer.data(), c.count, error), c.got) << c.offset;
    EXPECT_EQ(error, 0) << c.offset;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(c.got)),
              data.substr(std::min<std::uint64_t>(c.offset, data.size()), c.got))
        << c.offset;
    EXPECT_EQ(buffer[c.got], 0xEE) << c.offset;  // nothing beyond what was read
    total += c.got;
  }
  EXPECT_EQ(dos().bytes_read(), before + total);
  // The file reads on from where it was, to its end.
  std::string rest;
  while (!FileAtEnd(f)) rest += static_cast<char>(FileReadByte(f));
  EXPECT_EQ(rest, data.substr(1));
  EXPECT_EQ(FileReadError(f), 0);
  FileClose(f);
  EXPECT_EQ(TakeIoError(), 0);
}

// Threads reading parts of one file at once each get their own bytes, and every byte is
// counted once.
TEST_F(DosPositionalReadTest, ThreadsShareOneFile) {
  const std::string data = Pattern(1 << 20);
  Put("data.bin", data);
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("data.bin")), 0);
  constexpr int kThreads = 8;
  constexpr std::size_t kPiece = 1000;
  std::vector<std::string> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::uint8_t buffer[kPiece];
      for (std::size_t offset = t * kPiece; offset < data.size(); offset += kThreads * kPiece) {
        std::uint16_t error = 0;
        const std::size_t got = FileReadAt(f, offset, buffer, kPiece, error);
        if (error != 0 || std::string(buffer, buffer + got) != data.substr(offset, kPiece))
          wrong[t] += std::to_string(offset) + " ";
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], "") << t;
  EXPECT_EQ(dos().bytes_read(), data.size());
  FileClose(f);
}

TEST_F(DosPositionalReadTest, PipesDevicesAndClosedFilesHaveNoPositions) {
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0600), 0);
  const int writer = open(Host("pipe").c_str(), O_RDWR | O_CLOEXEC);  // keeps the pipe open
  ASSERT_GE(writer, 0);
  Put("data.bin", "abc");
  Boot();
  DosFile pipe, nul, closed, never;
  ASSERT_EQ(FileOpen(pipe, T("PIPE")), 0);
  ASSERT_EQ(FileOpen(nul, T("NUL")), 0);
  ASSERT_EQ(FileOpen(closed, T("DATA.BIN")), 0);
  const DosFile stale = closed;
  FileClose(closed);
  EXPECT_FALSE(FileCanReadAt(pipe));
  EXPECT_FALSE(FileCanReadAt(nul));
  EXPECT_FALSE(FileCanReadAt(stale));
  EXPECT_FALSE(FileCanReadAt(never));

  std::uint8_t buffer[4];
  std::uint16_t error = 0;
  EXPECT_EQ(FileReadAt(stale, 0, buffer, 4, error), 0u);
  EXPECT_EQ(error, kDosInvalidHandle);
  EXPECT_EQ(FileReadAt(nul, 0, buffer, 4, error), 0u);
  EXPECT_EQ(error, 0);
  // A pipe asked by position refuses, and keeps its bytes for reading in order.
  ASSERT_EQ(write(writer, "xy", 2), 2);
  EXPECT_EQ(FileReadAt(pipe, 0, buffer, 2, error), 0u);
  EXPECT_EQ(error, kDosReadFault);
  EXPECT_EQ(FileReadBlock(pipe, buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, buffer + 2), "xy");
  EXPECT_EQ(FileReadError(pipe), 0);
  close(writer);
  FileClose(pipe);
  FileClose(nul);
  EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(DosPositionalReadTest, AFailedReadGivesItsCodeAndChangesNothing) {
  // Reading a process's own memory at offset 0 fails with EIO.
  if (symlink("/proc/self/mem", Host("mem").c_str()) != 0) GTEST_SKIP();
  Boot();
  DosFile f;
  if (FileOpen(f, T("MEM")) != 0) GTEST_SKIP() << "no /proc";
  ASSERT_TRUE(FileCanReadAt(f));
  std::uint8_t buffer[8];
  std::uint16_t error = 0;
  EXPECT_EQ(FileReadAt(f, 0, buffer, 8, error), 0u);
  EXPECT_EQ(error, kDosReadFault);
  EXPECT_EQ(FileReadError(f), 0);
  EXPECT_EQ(TakeIoError(), 0);
  FileClose(f);
}

}  // namespace
}  // namespace dos_test
