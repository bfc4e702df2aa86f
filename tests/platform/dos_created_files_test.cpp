// The text files a machine has created, as a launcher names them at the end: host paths and
// DOS devices, each once and in order, and only those actually made or emptied; and the end of
// a program, which writes out and closes what it left open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/dos_test_fixture.h"

namespace dos_test {
namespace {

using namespace platform;

class DosCreatedFilesTest : public DosTest {
 protected:
  std::uint16_t Create(const char* name) {
    DosTextFile t;
    const std::uint16_t code = TextFileCreate(t, T(name));
    TextFileWrite(t, T("x"));
    TextFileClose(t);
    TakeIoError();
    return code;
  }

  std::vector<std::string> Created() {
    std::vector<std::string> names;
    for (const CreatedTextFile& file : dos().created_text_files())
      names.push_back((file.dos_device ? "device " : "") + file.name);
    return names;
  }
};

TEST_F(DosCreatedFilesTest, NamesEachFileOnceInTheOrderFirstCreated) {
  Put("Report.Txt", "old");
  Put("image.bin", "the memory image");
  Dir("sub");
  const fs::path fifo = Host("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  MachineConfig config;
  config.never_written.push_back(Host("image.bin"));
  Boot(config);
  EXPECT_TRUE(Created().empty());

  const char* const refused[] = {"Q:\\A.REP", "NODIR\\A.REP", "SUB", "", "A*B.REP", "IMAGE.BIN"};
  for (const char* name : {"new.rep", "con", "REPORT.TXT", "nul", "fifo", "NEW.REP", "CON",
                           "report.txt", "sub\\..\\new.rep"})
    EXPECT_EQ(Create(name), 0) << name;
  for (const char* name : refused) EXPECT_NE(Create(name), 0) << name;
  EXPECT_EQ(Created(),
            (std::vector<std::string>{Host("NEW.REP").string(), "device CON",
                                      Host("Report.Txt").string(), "device NUL", fifo.string()}));
  EXPECT_EQ(Get("image.bin"), "the memory image");
  close(reader);
}

TEST_F(DosCreatedFilesTest, TheProgramsEndWritesOutAndClosesWhatIsStillOpen) {
  Boot();
  DosTextFile left_open, closed;
  ASSERT_EQ(TextFileCreate(left_open, T("BROKEN.REP")), 0);
  TextFileWrite(left_open, T("header"));
  TextFileWriteLine(left_open);
  ASSERT_EQ(TextFileCreate(closed, T("DONE.REP")), 0);
  TextFileWrite(closed, T("done"));
  TextFileClose(closed);
  EXPECT_EQ(Get("BROKEN.REP"), "") << "still in the buffer";

  dos().CloseTextFiles();
  EXPECT_EQ(Get("BROKEN.REP"), "header\r\n");
  EXPECT_EQ(Get("DONE.REP"), "done");
  // The handle is gone: writing to it is refused, and nothing more reaches the file.
  TextFileWrite(left_open, T("more"));
  EXPECT_EQ(TakeIoError(), kDosInvalidHandle);
  scope_.reset();
  machine_.reset();
  EXPECT_EQ(Get("BROKEN.REP"), "header\r\n");
}

}  // namespace
}  // namespace dos_test
