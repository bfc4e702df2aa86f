// Drives, current directories and the resolution of DOS and host paths.
#include <unistd.h>

#include "base/cp866.h"
#include "platform/dos/names.h"
#include "tests/platform/dos_test_fixture.h"

using namespace base;

namespace dos_test {
namespace {

using namespace platform;

class DosDrivesTest : public DosTest {
 protected:
  // Opens, reads whole and closes; the contents, or "<code N>".
  std::string ReadFile(const Text& name) {
    DosFile f;
    if (const auto code = FileOpen(f, name)) return "<code " + std::to_string(code) + ">";
    std::string out;
    while (!FileAtEnd(f)) out += static_cast<char>(FileReadByte(f));
    FileClose(f);
    return out;
  }
  std::string Cwd(std::uint8_t drive = 0) { return GetCurrentDir(drive).str(); }
};

TEST_F(DosDrivesTest, DefaultDriveIsTheHostRootAndStartsInTheStartDirectory) {
  Put("Some Dir/readme.txt", "hello");
  MachineConfig config;
  config.start_dir = Host("Some Dir");
  BootAsIs(config);
  // The scratch directory's name is no 8.3 name: it shows as an alias, whose number depends
  // on what else the host's temporary directory holds at the moment.
  const std::string cwd = Cwd();
  EXPECT_EQ(cwd.rfind("C:\\", 0), 0u) << cwd;
  EXPECT_NE(cwd.find("\\TOLVE"), std::string::npos) << cwd;  // TOLVER~9 or TOLVE~10
  EXPECT_EQ(cwd.substr(cwd.size() - 9), "\\SOMEDI~1");
  EXPECT_EQ(ReadFile(T("README.TXT")), "hello");
  ChangeDir(T("C:\\"));
  EXPECT_EQ(Cwd(), "C:\\");
  ChangeDir(T(Host("Some Dir").string()));
  EXPECT_EQ(TakeIoError(), 0);
  EXPECT_EQ(Cwd().substr(Cwd().size() - 9), "\\SOMEDI~1");
}

TEST_F(DosDrivesTest, MountsChooseTheCurrentDrive) {
  Dir("c/work");
  Dir("d/x");
  Dir("e");
  Dir("elsewhere");
  struct Case {
    std::vector<Mount> mounts;
    std::string start;
    std::string cwd;
  } cases[] = {
      // A mount of C replaces the host root.
      {{{'C', Host("c")}}, "c/work", "C:\\WORK"},
      {{{'C', Host("c")}, {'D', Host("d")}}, "c", "C:\\"},
      // Started outside every mount: the first mounted drive, at its root.
      {{{'E', Host("e")}, {'C', Host("c")}}, "elsewhere", "E:\\"},
      {{{'c', Host("c")}, {'D', Host("d")}}, "elsewhere", "C:\\"},
      // Started in a drive other than C:, that drive.
      {{{'C', Host("c")}, {'D', Host("d")}}, "d/x", "D:\\X"},
      // C: is the host root, which holds everything, besides a mounted D:.
      {{{'D', Host("d")}}, "d/x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    MachineConfig config;
    config.mounts = c.mounts;
    config.start_dir = Host(c.start);
    BootAsIs(config);
    if (c.cwd.empty()) {
      EXPECT_EQ(Cwd().substr(0, 7), "C:\\TMP\\");
      EXPECT_EQ(Cwd().substr(Cwd().size() - 4), "\\D\\X");
    } else {
      EXPECT_EQ(Cwd(), c.cwd);
    }
  }
}

TEST_F(DosDrivesTest, ChangeDirAndItsFailureCodes) {
  Put("sub/deep/file.txt");
  Put("plain.txt");
  Dir("other/x");
  MachineConfig config;
  config.mounts = {{'C', root_}, {'D', Host("other")}};
  Boot(config);
  struct Step {
    const char* path;
    std::uint16_t code;
    const char* cwd;
  } steps[] = {
      {"SUB", 0, "C:\\SUB"},
      {"deep", 0, "C:\\SUB\\DEEP"},
      {"..", 0, "C:\\SUB"},
      {"..\\..", kDosPathNotFound, "C:\\SUB"},  // above the root: refused, nothing changes
      {"\\", 0, "C:\\"},
      {"..", kDosPathNotFound, "C:\\"},
      {"C:\\..", kDosPathNotFound, "C:\\"},
      {"", 0, "C:\\"},
      {"NOWHERE", kDosPathNotFound, "C:\\"},
      {"PLAIN.TXT", kDosPathNotFound, "C:\\"},
      {"sub/deep/", 0, "C:\\SUB\\DEEP"},
      {".", 0, "C:\\SUB\\DEEP"},
      {"Q:", kDosInvalidDrive, "C:\\SUB\\DEEP"},
      {"Q:\\", kDosInvalidDrive, "C:\\SUB\\DEEP"},
      {"1:", kDosInvalidDrive, "C:\\SUB\\DEEP"},
      {"d:", 0, "D:\\"},
      {"X", 0, "D:\\X"},
      {"C:", 0, "C:\\SUB\\DEEP"},                  // each drive keeps its own directory
      {"D:\\NOWHERE", kDosPathNotFound, "D:\\X"},  // the drive changes, the directory does not
      {"C:\\SUB", 0, "C:\\SUB"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.path);
    ChangeDir(T(s.path));
    EXPECT_EQ(TakeIoError(), s.code);
    EXPECT_EQ(Cwd(), s.cwd);
  }
  EXPECT_EQ(Cwd(3), "C:\\SUB");
  EXPECT_EQ(Cwd(4), "D:\\X");
  EXPECT_EQ(Cwd(17), "Q:\\");
}

TEST_F(DosDrivesTest, LookupsIgnoreCase) {
  Put("ReadMe.Txt", "r");
  Put("Sub Dir/Inner.c", "i");
  Boot();
  for (const char* name : {"README.TXT", "readme.txt", "rEaDmE.tXt", "C:\\README.TXT",
                           "\\readme.txt", "./README.TXT", "C:README.TXT"})
    EXPECT_EQ(ReadFile(T(name)), "r") << name;
  for (const char* name : {"SUBDIR~1\\INNER.C", "subdir~1\\inner.c", "sub dir/inner.c",
                           "SUB DIR\\INNER.C", "SubDir~1/../SubDir~1/Inner.C"})
    EXPECT_EQ(ReadFile(T(name)), "i") << name;
}

TEST_F(DosDrivesTest, NamesSharingACaseFoldReachEachTheirOwnFile) {
  Put("x", "lower");
  Put("X", "upper");
  Boot();
  EXPECT_EQ(ReadFile(T("x")), "lower");
  EXPECT_EQ(ReadFile(T("X")), "upper");
  EXPECT_EQ(ReadFile(T("X~1")), "upper");  // aliases in host-name order: "X" < "x"
  EXPECT_EQ(ReadFile(T("X~2")), "lower");
}

TEST_F(DosDrivesTest, AHeldPathKeepsNamingItsFileWhenNeighboursArrive) {
  Put("long directory b/long file name.txt", "mine");
  Boot();
  ChangeDir(T("LONGDI~1"));
  ASSERT_EQ(TakeIoError(), 0);
  DirEntry listed;  // the name as a file chooser would have seen it
  ASSERT_EQ(DirFindFirst(T("*.*"), 0, listed), 0);
  ASSERT_EQ(listed.name, T("LONGFI~1.TXT"));
  const Text held = GetCurrentDir(0) + T("\\") + listed.name;
  // New names that sort first would take ~1 in a fresh listing.
  Put("long directory a/long file name.txt", "other");
  Put("long directory b/long file name 0.txt", "other");
  EXPECT_EQ(GetCurrentDir(0), T("C:\\LONGDI~1"));
  EXPECT_EQ(ReadFile(held), "mine");
  ChangeDir(T("\\"));
  ChangeDir(T("LONGDI~2"));
  EXPECT_EQ(ReadFile(T("LONGFI~1.TXT")), "other");
}

TEST_F(DosDrivesTest, CyrillicNamesBothWays) {
  Put("Документы/отчёт.txt", "cyr");
  Boot();
  EXPECT_EQ(ReadFile("ДОКУМЕ~1\\ОТЧЁТ.TXT"_cp866), "cyr");
  EXPECT_EQ(ReadFile("документы\\Отчёт.txt"_cp866), "cyr");
  ChangeDir("Документы"_cp866);
  EXPECT_EQ(TakeIoError(), 0);
  EXPECT_EQ(GetCurrentDir(0), "C:\\ДОКУМЕ~1"_cp866);

  // A new file with a Cyrillic name is created in UTF-8 on the host, in upper case.
  DosTextFile t;
  ASSERT_EQ(TextFileCreate(t, "новый.rep"_cp866), 0);
  TextFileWrite(t, T("n"));
  TextFileClose(t);
  EXPECT_EQ(Get("Документы/НОВЫЙ.REP"), "n");
  EXPECT_EQ(ReadFile("НОВЫЙ.REP"_cp866), "n");
}

TEST_F(DosDrivesTest, CharactersWithoutCp866FormResolve) {
  Put("caf\xC3\xA9.bin", "cafe");
  Boot();
  EXPECT_EQ(ReadFile(T("CAF_~1.BIN")), "cafe");
  // The host name as a command line would give it, converted with '?'.
  EXPECT_EQ(ReadFile(T("caf?.bin")), "cafe");
}

TEST_F(DosDrivesTest, HostPathsResolve) {
  Put("data/some-long-name.bin", "payload");
  MachineConfig config;
  config.start_dir = root_;
  BootAsIs(config);
  // Relative to the host's current directory, and absolute from C: = the host root.
  EXPECT_EQ(ReadFile(T("data/some-long-name.bin")), "payload");
  EXPECT_EQ(ReadFile(T(Host("data/some-long-name.bin").string())), "payload");
  EXPECT_EQ(ReadFile(T("data\\SOME-L~1.BIN")), "payload");
  EXPECT_EQ(dos().HostPathOf(T("data/SOME-L~1.BIN")), Host("data/some-long-name.bin").string());
  // A real system path through names that are no 8.3 names.
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n > 0 && n < 255) {
    DosFile f;
    EXPECT_EQ(FileOpen(f, T(std::string_view(self, static_cast<std::size_t>(n)))), 0);
    FileClose(f);
  }
}

}  // namespace
}  // namespace dos_test
