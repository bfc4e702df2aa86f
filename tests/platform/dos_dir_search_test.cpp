// DirFindFirst and DirFindNext.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <set>
#include <utility>
#include <vector>

#include "tests/platform/dos_test_fixture.h"

namespace dos_test {
namespace {

using namespace platform;

// Directory searches run here against a machine booted over a scratch host directory: a test lays
// out host files, boots, then compares what DirFindFirst and DirFindNext report with what it
// expects. The DirEntry holds the current result and also the place in its search, so the same
// entry has to be passed from the first call to the following ones. List and Names run a whole
// search and keep its order, which follows the host names. Tests about status codes, sizes or
// times call the search functions themselves.
struct Found {
  std::string name;
  std::uint8_t attributes;
  bool operator==(const Found&) const = default;
};
// Lets a failed comparison print its entries. The conversion to int matters because a std::uint8_t
// would be written as a character; a plain file prints as "PLAIN.TXT/0".
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.name << "/" << int{f.attributes};
}

class DosDirSearchTest : public DosTest {
 protected:
  // Any non-zero status ends the loop, whether the entries ran out or the path was bad, so a
  // failed search also gives an empty list. FailuresAndEnd tells those codes apart.
  std::vector<Found> List(const char* pattern, std::uint8_t mask) {
    std::vector<Found> out;
    DirEntry e;
    for (auto status = DirFindFirst(T(pattern), mask, e); status == 0; status = DirFindNext(e))
      out.push_back({e.name.str(), e.attributes});
    return out;
  }
  std::vector<std::string> Names(const char* pattern, std::uint8_t mask = 0x3F) {
    std::vector<std::string> out;
    for (const Found& f : List(pattern, mask)) out.push_back(f.name);
    return out;
  }
};

TEST_F(DosDirSearchTest, AttributeMasks) {
  Put("plain.txt", "12345");
  Put("ro.txt");
  chmod(Host("ro.txt").c_str(), 0444);
  Put(".hidden");
  Dir("sub");
  Dir(".hdir");
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0644), 0);
  Boot();
  const Found plain{"PLAIN.TXT", 0}, ro{"RO.TXT", kAttrReadOnly}, hidden{"HIDDEN~1", kAttrHidden},
      hdir{"HDIR~1", kAttrHidden | kAttrDirectory}, sub{"SUB", kAttrDirectory},
      pipe{"PIPE", kAttrSystem};
  // Host-name order: ".hdir", ".hidden", "pipe", "plain.txt", "ro.txt", "sub".
  struct Case {
    // The mask adds hidden, system and directory entries to the plain and read-only files, which
    // need no bit of their own. An entry needs all its special bits: ".hdir" is absent under
    // kAttrHidden alone and under kAttrDirectory alone, and appears when both are set. The volume
    // mask by itself is different and lists not even the plain files.
    std::uint8_t mask;
    std::vector<Found> found;
  } cases[] = {
      {0x00, {plain, ro}},
      {kAttrReadOnly | kAttrArchive, {plain, ro}},
      {kAttrHidden, {hidden, plain, ro}},
      {kAttrDirectory, {plain, ro, sub}},
      {kAttrHidden | kAttrDirectory, {hdir, hidden, plain, ro, sub}},
      {kAttrSystem, {pipe, plain, ro}},
      {0x3F, {hdir, hidden, pipe, plain, ro, sub}},
      {kAttrVolume, {}},  // no volume label
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.mask});
    EXPECT_EQ(List("*.*", c.mask), c.found);
  }
}

TEST_F(DosDirSearchTest, DotEntriesComeFirstBelowTheRoot) {
  Put("sub/a.txt");
  Dir("sub/inner");
  Boot();
  EXPECT_EQ(Names("*.*"), (std::vector<std::string>{"SUB"}));
  ChangeDir(T("SUB"));
  EXPECT_EQ(
      List("*.*", 0x3F),
      (std::vector<Found>{
          {".", kAttrDirectory}, {"..", kAttrDirectory}, {"A.TXT", 0}, {"INNER", kAttrDirectory}}));
  EXPECT_EQ(Names("*.*", 0), (std::vector<std::string>{"A.TXT"}));  // no directories asked for
  EXPECT_EQ(Names("*.TXT"), (std::vector<std::string>{"A.TXT"}));
  // A pattern with a directory lists that directory.
  ChangeDir(T("\\"));
  EXPECT_EQ(Names("SUB\\*.*"), (std::vector<std::string>{".", "..", "A.TXT", "INNER"}));
  EXPECT_EQ(Names("C:\\SUB/INNER\\*.*"), (std::vector<std::string>{".", ".."}));
  // A drive letter without a backslash stands for that drive's current directory, which is the
  // root again since the ChangeDir above.
  EXPECT_EQ(Names("C:*.*"), (std::vector<std::string>{"SUB"}));
}

TEST_F(DosDirSearchTest, WildcardsPickEntries) {
  for (const char* name : {"a.txt", "ab.txt", "readme", "readme.doc", "readme.txt", "x.c"})
    Put(name);
  Boot();
  using V = std::vector<std::string>;
  // Names are matched as eight and three characters padded with blanks. "?.*" takes A.TXT but not
  // AB.TXT, whose B stands where the pattern has padding, and "*" without a dot asks for a blank
  // extension, so README alone fits.
  struct Case {
    const char* pattern;
    V names;
  } cases[] = {
      {"*.*", {"A.TXT", "AB.TXT", "README", "README.DOC", "README.TXT", "X.C"}},
      {"*.txt", {"A.TXT", "AB.TXT", "README.TXT"}},
      {"?.*", {"A.TXT", "X.C"}},
      {"*", {"README"}},
      {"*.", {"README"}},
      {"READ*.*", {"README", "README.DOC", "README.TXT"}},
      {"readme.txt", {"README.TXT"}},
      {"*.?", {"README", "X.C"}},  // a "?" also matches the padding
      {"nothing.*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.pattern), c.names) << c.pattern;
}

TEST_F(DosDirSearchTest, FailuresAndEnd) {
  Put("a.txt");
  Boot();
  DirEntry e;
  EXPECT_EQ(DirFindFirst(T("NODIR\\*.*"), 0x3F, e), kDosPathNotFound);
  EXPECT_EQ(DirFindFirst(T("*.XYZ"), 0x3F, e), kDosNoMoreFiles);
  // A search on a missing drive gives the path code, unlike FileOpen and ChangeDir, which answer
  // kDosInvalidDrive.
  EXPECT_EQ(DirFindFirst(T("Q:\\*.*"), 0x3F, e), kDosPathNotFound);
  ASSERT_EQ(DirFindFirst(T("*.*"), 0x3F, e), 0);
  EXPECT_NE(DirFindNext(e), 0);
  EXPECT_NE(DirFindNext(e), 0);  // and stays at its end
  DirEntry never;
  EXPECT_NE(DirFindNext(never), 0);
  EXPECT_EQ(TakeIoError(), 0);  // searches leave no pending code
}

TEST_F(DosDirSearchTest, InterleavedSearchesKeepTheirPlaces) {
  Put("a");
  Put("b");
  Put("c");
  Boot();
  // Two searches over the same directory must not share a position: moving one to B leaves two at
  // A, and two then still finds B.
  DirEntry one, two;
  ASSERT_EQ(DirFindFirst(T("*.*"), 0, one), 0);
  ASSERT_EQ(DirFindFirst(T("*.*"), 0, two), 0);
  ASSERT_EQ(DirFindNext(one), 0);
  EXPECT_EQ(one.name, T("B"));
  EXPECT_EQ(two.name, T("A"));
  ASSERT_EQ(DirFindNext(two), 0);
  EXPECT_EQ(two.name, T("B"));
  ASSERT_EQ(DirFindNext(one), 0);
  EXPECT_EQ(one.name, T("C"));
}

TEST_F(DosDirSearchTest, SizesAndTimes) {
  Put("small.bin", std::string(1234, 'x'));
  Put("old.txt");
  Put("huge.bin");
  Dir("dir");
  // Sparse: no disk space is used.
  ASSERT_EQ(truncate(Host("huge.bin").c_str(), 5'000'000'000LL), 0);
  std::tm tm{};
  tm.tm_year = 2020 - 1900;
  tm.tm_mon = 4;
  tm.tm_mday = 17;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  // With -1, mktime works out daylight saving itself, so 13:45:31 stays the local time that the
  // entry is expected to show.
  tm.tm_isdst = -1;
  const timeval when[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(utimes(Host("small.bin").c_str(), when), 0);
  const timeval ancient[2] = {{86400, 0}, {86400, 0}};  // 1970
  ASSERT_EQ(utimes(Host("old.txt").c_str(), ancient), 0);
  Boot();

  DirEntry e;
  ASSERT_EQ(DirFindFirst(T("SMALL.BIN"), 0, e), 0);
  EXPECT_EQ(e.size, 1234u);
  // The upper word packs years since 1980, month and day: 2020 is 40, and tm_mon 4 is month 5. The
  // lower word holds hours, minutes and seconds halved, so 31 seconds becomes 15 and the odd
  // second is lost.
  EXPECT_EQ(e.date_time >> 16, (40u << 9) | (5u << 5) | 17u);
  EXPECT_EQ(e.date_time & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
  ASSERT_EQ(DirFindFirst(T("HUGE.BIN"), 0, e), 0);
  // A length that does not fit 32 bits is held at the maximum. Plain truncation would show
  // 5,000,000,000 as 705,032,704.
  EXPECT_EQ(e.size, 0xFFFFFFFFu);
  ASSERT_EQ(DirFindFirst(T("OLD.TXT"), 0, e), 0);
  EXPECT_EQ(e.date_time, ((1u << 5) | 1u) << 16);  // before 1980: the first day of 1980
  ASSERT_EQ(DirFindFirst(T("DIR"), kAttrDirectory, e), 0);
  EXPECT_EQ(e.size, 0u);
  EXPECT_EQ(e.attributes, kAttrDirectory);

  // The engine reads lengths beyond 32 bits whole.
  DosFile f;
  ASSERT_EQ(FileOpen(f, T("HUGE.BIN")), 0);
  EXPECT_EQ(FileLength(f), 5'000'000'000ull);
  FileClose(f);
}

TEST_F(DosDirSearchTest, ListedNamesOpen) {
  // Every name a listing shows leads back to its host file.
  const char* host[] = {"CMakeLists.txt", "cmakelists.txt.in", "README",  "readme",
                        "Документ.doc",   "a b c.txt",         ".profile"};
  // The file's contents are its own host name, so reading a listed name back reveals which host
  // file it reached.
  for (const char* h : host) Put(h, h);
  Boot();
  const auto found = Names("*.*");
  ASSERT_EQ(found.size(), std::size(host));
  std::set<std::string> contents;
  for (const std::string& name : found) {
    DosFile f;
    ASSERT_EQ(FileOpen(f, T(name)), 0) << name;
    std::string data;
    while (!FileAtEnd(f)) data += static_cast<char>(FileReadByte(f));
    FileClose(f);
    contents.insert(data);
    // Eight characters, a dot and three more make 12, the longest name a listing may show.
    EXPECT_LE(name.size(), 12u);
  }
  // The set drops duplicates, so a full count proves that no two listed names led to the same
  // file, README and readme included.
  EXPECT_EQ(contents.size(), std::size(host));
  EXPECT_EQ(Names("*.*"), found);  // the same while the directory does not change
}

}  // namespace
}  // namespace dos_test
