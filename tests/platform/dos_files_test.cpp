// Reading files, writing text files, the devices and the pending error code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "base/cp866.h"
#include "tests/common/full_device.h"
#include "tests/platform/dos_test_fixture.h"

using namespace base;

namespace dos_test {
namespace {

using namespace platform;

// File reading, text file writing, the CON and NUL devices and the pending error code are
// exercised through the calls a DOS program would make. Tests prepare host files, boot a machine
// over them, work through DosFile or DosTextFile handles, and look at the host files afterwards
// with Get. Failures leave a code in the machine that TakeIoError returns and clears; until it is
// taken, text writes are skipped, so the order of these calls decides what reaches the disk. Text
// is also buffered, which makes closing part of the result.
class DosFilesTest : public DosTest {};

// Loops until FileAtEnd, which also turns true after a failed read or on a dead handle, so the
// result may be short. Callers that must tell a fault from a real end ask FileReadError.
std::string ReadAllBytes(DosFile& f) {
  std::string out;
  while (!FileAtEnd(f)) out += static_cast<char>(FileReadByte(f));
  return out;
}

TEST_F(DosFilesTest, ReadsByteByByteAndInBlocks) {
  std::string data(200000, '\0');
  // The i / 300 term breaks up the 256-byte cycle that i * 7 alone would have. A slip of one
  // 65536-byte buffer would then change the bytes and fail the comparison.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 300);
  Put("data.bin", data);
  Boot();

  DosFile f;
  ASSERT_EQ(FileOpen(f, T("DATA.BIN")), 0);
  EXPECT_NE(f.handle, 0);
  EXPECT_EQ(FileLength(f), data.size());
  EXPECT_EQ(ReadAllBytes(f), data);
  EXPECT_TRUE(FileAtEnd(f));
  EXPECT_EQ(FileReadByte(f), 0);
  EXPECT_EQ(FileReadError(f), 0);
  FileClose(f);
  EXPECT_EQ(f.handle, 0);

  // Blocks of awkward sizes, small and larger than the buffer, mixed with single bytes.
  ASSERT_EQ(FileOpen(f, T("data.bin")), 0);
  std::string got;
  std::vector<std::uint8_t> buf(150000);
  // Requests are taken in turn, with a single byte between them. The first five and their single
  // bytes cover 135561 bytes, so the sixth asks for 100000 when 64439 are left and ends in a short
  // read.
  const std::size_t sizes[] = {1, 3, 65535, 70000, 17, 100000};
  std::size_t k = 0;
  while (!FileAtEnd(f)) {
    const std::size_t n = FileReadBlock(f, buf.data(), sizes[k++ % 6]);
    got.append(reinterpret_cast<const char*>(buf.data()), n);
    if (!FileAtEnd(f)) got += static_cast<char>(FileReadByte(f));
    EXPECT_EQ(FileLength(f), data.size());  // the position is not disturbed
  }
  EXPECT_EQ(got, data);
  EXPECT_EQ(FileReadBlock(f, buf.data(), buf.size()), 0u);
  FileClose(f);
  EXPECT_EQ(TakeIoError(), 0);
}

// A pipe gives its bytes as they come: a block read returns what has arrived instead of waiting
// for the whole block, which would keep a run's progress from showing for as long.
TEST_F(DosFilesTest, ABlockFromAPipeIsWhatHasArrived) {
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0600), 0);
  Boot();
  const int writer = open(Host("pipe").c_str(), O_RDWR | O_CLOEXEC);  // keeps the pipe open
  ASSERT_GE(writer, 0);
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("PIPE")), 0);
  ASSERT_EQ(write(writer, "hello", 5), 5);
  // The writer goes once the read has returned; should the read wait for more, the writer lets
  // it go after a while instead, and the test fails.
  std::mutex mutex;
  std::condition_variable read_returned;
  bool returned = false;
  std::thread closer([&] {
    std::unique_lock lock(mutex);
    read_returned.wait_for(lock, std::chrono::seconds(3), [&] { return returned; });
    close(writer);
  });
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::uint8_t> buf(256 * 1024);
  const std::size_t got = FileReadBlock(f, buf.data(), buf.size());
  const auto waited = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard lock(mutex);
    returned = true;
  }
  read_returned.notify_one();
  closer.join();
  EXPECT_EQ(got, 5u);
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(FileReadBlock(f, buf.data(), buf.size()), 0u);  // the writer is gone: the end
  FileClose(f);
}

TEST_F(DosFilesTest, EmptyFileIsAtEndAtOnce) {
  Put("empty");
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("EMPTY")), 0);
  EXPECT_EQ(FileLength(f), 0u);
  EXPECT_TRUE(FileAtEnd(f));
  FileClose(f);
}

TEST_F(DosFilesTest, LengthIsTakenAtEachCall) {
  Put("grow.log", "abc");
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("GROW.LOG")), 0);
  EXPECT_EQ(FileReadByte(f), 'a');
  // The temporary stream is flushed and closed at the end of this statement, so the four added
  // bytes are in the file before its length is asked for. One byte is already read by then, and
  // the old end at three bytes must not be remembered.
  std::ofstream(Host("grow.log"), std::ios::app) << "defg";
  EXPECT_EQ(FileLength(f), 7u);
  EXPECT_EQ(ReadAllBytes(f), "bcdefg");
  FileClose(f);
}

TEST_F(DosFilesTest, ReadOnlyFileOpensForReading) {
  Put("locked.txt", "abc");
  chmod(Host("locked.txt").c_str(), 0444);
  Boot();
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("LOCKED.TXT")), 0);
  EXPECT_EQ(ReadAllBytes(f), "abc");
  FileClose(f);
}

TEST_F(DosFilesTest, LongNamesAreNotCut) {
  const std::string dir(60, 'd');
  const std::string name = std::string(70, 'n') + ".bin";
  Put(dir + "/" + name, "long");
  Boot();
  const std::string path = "C:\\" + dir + "\\" + name;
  // The path has 138 characters: 3 for the drive, 60 for the directory, a backslash and 74 for the
  // file name. A name cut at 79 could not reach the file.
  ASSERT_GT(path.size(), 79u);
  DosFile f;
  ASSERT_EQ(FileOpen(f, T(path)), 0);
  EXPECT_EQ(ReadAllBytes(f), "long");
  FileClose(f);
  // One character less must not find it: the name is used whole.
  EXPECT_EQ(FileOpen(f, T(path.substr(0, path.size() - 1))), kDosFileNotFound);
  EXPECT_EQ(f.handle, 0);
}

TEST_F(DosFilesTest, OpenFailuresGiveDosCodesAndLeaveThemPending) {
  Put("sub/file.txt", "x");
  Boot();
  // A missing last part gives the file code, a missing directory or a climb above the root gives
  // the path code, and a directory itself is denied. FILE.TXT exists in SUB and not in the root,
  // so "FILE.TXT\X" fails on its directory part.
  struct Case {
    const char* name;
    std::uint16_t code;
  } cases[] = {
      {"MISSING.TXT", kDosFileNotFound},
      {"NODIR\\FILE.TXT", kDosPathNotFound},
      {"SUB", kDosAccessDenied},
      {"SUB\\", kDosAccessDenied},
      {"C:\\..\\X", kDosPathNotFound},
      {"Q:\\FILE.TXT", kDosInvalidDrive},
      {"", kDosFileNotFound},
      {"FILE.TXT\\X", kDosPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosFile f;
    EXPECT_EQ(FileOpen(f, T(c.name)), c.code);
    EXPECT_EQ(f.handle, 0);
    EXPECT_EQ(TakeIoError(), c.code);
    // The first call cleared the code, so a second finds nothing pending.
    EXPECT_EQ(TakeIoError(), 0);
  }
}

TEST_F(DosFilesTest, ClosedAndInvalidHandlesAreHarmless) {
  Boot();
  DosFile never;
  DosFile bogus{0x1234};
  for (DosFile* f : {&never, &bogus}) {
    std::uint8_t b[4];
    EXPECT_TRUE(FileAtEnd(*f));
    EXPECT_EQ(FileReadByte(*f), 0);
    EXPECT_EQ(FileReadBlock(*f, b, 4), 0u);
    EXPECT_EQ(FileLength(*f), 0u);
    FileClose(*f);
  }
  // A handle kept after its close does not reach the file that takes its slot next.
  Put("a", "A");
  Put("b", "B");
  DosFile a, b;
  ASSERT_EQ(FileOpen(a, T("A")), 0);
  // FileClose zeroes the handle in the variable it is given, so a copy made beforehand is needed
  // to keep the old number.
  const DosFile stale = a;
  FileClose(a);
  ASSERT_EQ(FileOpen(b, T("B")), 0);
  DosFile copy = stale;
  EXPECT_TRUE(FileAtEnd(copy));
  // Still getting the first byte shows that asking through the stale handle did not move the
  // position of the new file.
  EXPECT_EQ(FileReadByte(b), 'B');
  FileClose(b);
}

TEST_F(DosFilesTest, FailedReadEndsTheFileAndIsReported) {
  // Reading a process's own memory at offset 0 fails with EIO.
  if (symlink("/proc/self/mem", Host("mem").c_str()) != 0) GTEST_SKIP();
  Boot();
  DosFile f;
  if (FileOpen(f, T("MEM")) != 0) GTEST_SKIP() << "no /proc";
  // The fault counts as the end of the file, which keeps read loops from running forever.
  // FileReadError then reports what separates it from an ordinary end.
  EXPECT_TRUE(FileAtEnd(f));
  EXPECT_EQ(FileReadError(f), kDosReadFault);
  EXPECT_EQ(FileReadByte(f), 0);
  std::uint8_t b[8];
  EXPECT_EQ(FileReadBlock(f, b, 8), 0u);
  FileClose(f);
}

TEST_F(DosFilesTest, NulReadsAsEmpty) {
  Boot();
  for (const char* name : {"NUL", "nul"}) {
    DosFile f;
    ASSERT_EQ(FileOpen(f, T(name)), 0);
    EXPECT_TRUE(FileAtEnd(f));
    EXPECT_EQ(FileLength(f), 0u);
    FileClose(f);
  }
}

TEST_F(DosFilesTest, WritesTextThroughTheBuffer) {
  Boot();
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("out.rep")), 0);
  TextFileWrite(t, "Поиск по "_cp866);
  TextFileWriteLine(t);
  // Larger than the text buffer, so part of the block is written before the close and has to stay
  // in order with the buffered text around it.
  std::string big(200000, 'x');
  TextFileWriteBlock(t, reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
  TextFileWriteLine(t);
  TextFileClose(t);
  EXPECT_EQ(t.handle, 0);
  EXPECT_EQ(TakeIoError(), 0);
  // A new file takes the upper-case name it was given.
  EXPECT_EQ(Get("OUT.REP"), "\x8F\xAE\xA8\xE1\xAA \xAF\xAE \r\n" + big + "\r\n");
  EXPECT_FALSE(fs::exists(Host("out.rep")));
}

// A block, which its caller has gathered, goes out at once behind the texts the buffer held;
// texts wait in the buffer until it is full or the file is closed.
TEST_F(DosFilesTest, ABlockGoesOutAtOnceBehindTheBufferedTexts) {
  Boot();
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("OUT.REP")), 0);
  TextFileWrite(t, T("head"));
  EXPECT_EQ(Get("OUT.REP"), "");
  const std::string block = "a small block";
  TextFileWriteBlock(t, reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
  EXPECT_EQ(Get("OUT.REP"), "head" + block);
  TextFileWriteLine(t);
  EXPECT_EQ(Get("OUT.REP"), "head" + block);
  TextFileClose(t);
  EXPECT_EQ(TakeIoError(), 0);
  EXPECT_EQ(Get("OUT.REP"), "head" + block + "\r\n");
}

TEST_F(DosFilesTest, CreateEmptiesAnExistingFileWhateverItsCase) {
  Put("Report.Txt", "old contents");
  Boot();
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("REPORT.TXT")), 0);
  TextFileWrite(t, T("new"));
  TextFileClose(t);
  EXPECT_EQ(Get("Report.Txt"), "new");
  // The existing file is reused under its host spelling. A second file in upper case would mean
  // the lookup had missed it.
  EXPECT_FALSE(fs::exists(Host("REPORT.TXT")));

  ASSERT_EQ(TextFileCreate(t, T("report.txt")), 0);
  TextFileClose(t);
  EXPECT_EQ(Get("Report.Txt"), "");
}

TEST_F(DosFilesTest, CreateFailures) {
  Dir("sub");
  Put("ro/x");
  chmod(Host("ro").c_str(), 0555);
  Boot();
  struct Case {
    const char* name;
    std::uint16_t code;
  } cases[] = {
      {"NODIR\\A.TXT", kDosPathNotFound}, {"SUB", kDosAccessDenied},       {"", kDosPathNotFound},
      {"A*B.TXT", kDosPathNotFound},      {"Q:\\A.TXT", kDosInvalidDrive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosTextFile t;
    EXPECT_EQ(TextFileCreate(t, T(c.name)), c.code);
    EXPECT_EQ(t.handle, 0);
    EXPECT_EQ(TakeIoError(), c.code);
  }
  // The superuser may write into a directory whatever its permission bits say, so the refusal can
  // be expected only for other users.
  if (geteuid() != 0) {
    DosTextFile t;
    EXPECT_EQ(TextFileCreate(t, T("RO\\NEW.TXT")), kDosAccessDenied);
    EXPECT_EQ(TakeIoError(), kDosAccessDenied);
  }
}

TEST_F(DosFilesTest, DiskFullIsLearntAfterClose) {
  if (!test_support::FullDeviceIsThere()) GTEST_SKIP() << test_support::NoFullDevice();
  ASSERT_EQ(symlink(test_support::FullDevice(), Host("full.rep").c_str()), 0);
  Boot();
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("FULL.REP")), 0);
  TextFileWrite(t, T("a line that will not fit"));
  TextFileWriteLine(t);
  TextFileClose(t);
  EXPECT_EQ(TakeIoError(), kDosWriteFault);
  EXPECT_EQ(TakeIoError(), 0);

  // A failure in the middle: nothing written after it reaches the disk.
  ASSERT_EQ(TextFileCreate(t, T("FULL.REP")), 0);
  std::string big(100000, 'y');
  TextFileWriteBlock(t, reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
  EXPECT_EQ(TakeIoError(), kDosWriteFault);
  TextFileClose(t);
}

TEST_F(DosFilesTest, PendingCodeSkipsWritesUntilTaken) {
  Boot();
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("OUT.TXT")), 0);
  TextFileWrite(t, T("one "));
  // The failed ChangeDir blocks the two writes that follow, though they concern another object.
  // "one " is already buffered and survives, and "three" comes after TakeIoError, which gives "one
  // three".
  ChangeDir(T("NOWHERE"));  // leaves code 3 pending
  TextFileWrite(t, T("two "));
  TextFileWriteLine(t);
  DosFile other;
  EXPECT_EQ(FileOpen(other, T("NUL")), 0);  // a success leaves the code as it is
  FileClose(other);
  EXPECT_EQ(TakeIoError(), kDosPathNotFound);
  TextFileWrite(t, T("three"));
  TextFileClose(t);
  EXPECT_EQ(Get("OUT.TXT"), "one three");

  // A code pending at close: the buffer is not written out.
  ASSERT_EQ(TextFileCreate(t, T("OUT.TXT")), 0);
  TextFileWrite(t, T("lost"));
  ChangeDir(T("Q:"));
  TextFileClose(t);
  EXPECT_EQ(TakeIoError(), kDosInvalidDrive);
  // Creating the file emptied it, and the skipped write-out leaves it that way. The pending code
  // is still that of the ChangeDir.
  EXPECT_EQ(Get("OUT.TXT"), "");
}

TEST_F(DosFilesTest, WritesToInvalidHandleLeaveACode) {
  Boot();
  DosTextFile t;
  TextFileWrite(t, T("x"));
  EXPECT_EQ(TakeIoError(), kDosInvalidHandle);
  TextFileClose(t);
  // Closing a file that was never opened adds no code of its own.
  EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(DosFilesTest, ConsoleAndNulDevices) {
  std::string console;
  MachineConfig config;
  // The sink refers to the local string, so the CON files are closed before the test returns.
  config.console_device = [&](std::string_view s) { console.append(s); };
  Boot(config);
  for (const char* name : {"CON", "con", "NUL", "nul"}) {
    DosTextFile t;
    ASSERT_EQ(TextFileCreate(t, T(name)), 0);
    TextFileWrite(t, T(name));
    TextFileWriteLine(t);
    TextFileClose(t);
  }
  // The text arrives in the case it was written, once per CON file, and what went to NUL does not
  // appear.
  EXPECT_EQ(console, "CON\r\ncon\r\n");
  EXPECT_EQ(TakeIoError(), 0);
  // Only the bare device names are devices.
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("con.txt")), 0);
  TextFileClose(t);
  EXPECT_TRUE(fs::exists(Host("CON.TXT")));
  EXPECT_EQ(console, "CON\r\ncon\r\n");
}

// Only names that reach one existing host file are one file: the devices, missing names and
// directories are not, even where a host file of the device's name exists.
TEST_F(DosFilesTest, SameDosFileComparesTheHostFilesNamesReach) {
  Put("data.txt", "x");
  Put("other.txt", "y");
  Put("nul", "host file");
  Put("long file name.txt", "z");
  Dir("sub");
  Boot();
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // A bare NUL is the device, while "./nul" reaches the host file named nul. Hence "./nul" differs
  // from "NUL" yet equals ".\NUL".
  const Case cases[] = {
      {"data.txt", "DATA.TXT", true},
      {"C:\\SUB\\..\\data.txt", "c:/Data.txt", true},
      {"LONGFI~1.TXT", "long file name.txt", true},
      {"data.txt", "other.txt", false},
      {"missing.txt", "MISSING.TXT", false},
      {"NUL", "nul", false},
      {"CON", "CON", false},
      {"./nul", "NUL", false},
      {"./nul", ".\\NUL", true},
      {"sub", "SUB", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameDosFile(T(c.a), T(c.b)), c.same) << c.a << " / " << c.b;
    // The answer may not depend on which name comes first, so both orders are tried.
    EXPECT_EQ(SameDosFile(T(c.b), T(c.a)), c.same) << c.b << " / " << c.a;
  }
  // Missing names are an ordinary answer here and leave no pending code.
  EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(DosFilesTest, ConsoleWithoutDeviceDiscards) {
  Boot();
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, T("CON")), 0);
  TextFileWrite(t, T("nowhere"));
  TextFileClose(t);
  EXPECT_EQ(TakeIoError(), 0);
}

TEST_F(DosFilesTest, TooManyOpenFiles) {
  Boot();
  // Seventy is more than the machine allows at once, and files opened on NUL count towards the
  // limit although they use no host file. Just the last code is checked, so the exact limit is
  // left open.
  std::vector<DosFile> files(70);
  std::uint16_t last = 0;
  for (DosFile& f : files) last = FileOpen(f, T("NUL"));
  EXPECT_EQ(last, kDosTooManyOpenFiles);
  EXPECT_EQ(TakeIoError(), kDosTooManyOpenFiles);
  // This includes the files that failed to open, whose close does nothing. The open that follows
  // shows that the slots were given back.
  for (DosFile& f : files) FileClose(f);
  DosFile f;
  EXPECT_EQ(FileOpen(f, T("NUL")), 0);
  FileClose(f);
}

}  // namespace
}  // namespace dos_test
