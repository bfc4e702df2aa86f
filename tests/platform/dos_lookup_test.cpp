// A path component is looked up by its own host name before its directory is listed: what
// that must not change is the meaning of the aliases the machine shows.
#include "tests/platform/dos_test_fixture.h"

namespace dos_test {
namespace {

using namespace platform;

class DosLookupTest : public DosTest {
 protected:
  std::string Reached(const char* name) {
    const std::string host = dos().HostPathOf(T(name));
    return host.empty() ? "<none>" : test_support::ReadHostFile(host);
  }
};

// Host names spelt like an alias that differ only in case are both shown under aliases; the
// alias they are spelt like still names the file it was shown for.
TEST_F(DosLookupTest, AnAliasKeepsItsFileBesideHostNamesSpeltLikeIt) {
  Put("long file name.txt", "shown");
  Boot();
  DirEntry listed;
  ASSERT_EQ(DirFindFirst(T("*.*"), 0, listed), 0);
  ASSERT_EQ(listed.name, T("LONGFI~1.TXT"));
  Put("LONGFI~1.TXT", "upper");
  Put("longfi~1.txt", "lower");
  EXPECT_EQ(Reached("LONGFI~1.TXT"), "shown");
  EXPECT_EQ(Reached("longfi~1.txt"), "shown");

  // A host name that is its own alias: its lower-case twin is the same DOS name.
  Put("d/ABCDEF~1.TXT", "upper");
  Put("d/abcdef~1.txt", "lower");
  EXPECT_EQ(Reached("D\\ABCDEF~1.TXT"), "upper");
  EXPECT_EQ(Reached("D\\abcdef~1.txt"), "upper");
  EXPECT_EQ(Reached("D\\ABCDEF~2.TXT"), "lower");
}

// Other names found by their host spelling reach what the listing would.
TEST_F(DosLookupTest, HostSpellingsReachWhatTheListingNames) {
  Put("x", "lower");
  Put("X", "upper");
  Put("Mixed Case Name.txt", "long");
  Put("Sub/inner.c", "inner");
  Boot();
  for (const auto& [name, reached] : {std::pair{"x", "lower"},
                                      {"X", "upper"},
                                      {"Mixed Case Name.txt", "long"},
                                      {"MIXED CASE NAME.TXT", "long"},
                                      {"Sub/inner.c", "inner"},
                                      {"SUB\\INNER.C", "inner"}})
    EXPECT_EQ(Reached(name), reached) << name;
}

}  // namespace
}  // namespace dos_test
