// 8.3 names, aliases and wildcards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/dos/names.h"

using namespace base;

namespace {

using namespace platform::dos;

std::string Cp(const Text& t) {
  return t.str();
}

TEST(DosNamesTest, ShownNamesAndAliases) {
  struct Case {
    std::vector<std::string> host;  // sorted
    std::vector<std::string> shown;
  } cases[] = {
      {{"readme.txt"}, {"README.TXT"}},
      {{"Makefile", "a", "x.c"}, {"MAKEFILE", "A", "X.C"}},
      {{"CMakeLists.txt"}, {"CMAKEL~1.TXT"}},
      {{"CMakeLists.txt", "CMakeLists2.txt"}, {"CMAKEL~1.TXT", "CMAKEL~2.TXT"}},
      // Shared once upper-cased: neither keeps its name.
      {{"README.TXT", "readme.txt"}, {"README~1.TXT", "README~2.TXT"}},
      // An alias steps over a name shown as it is.
      {{"AB~1.TXT", "a.b.txt"}, {"AB~1.TXT", "AB~2.TXT"}},
      {{".bashrc"}, {"BASHRC~1"}},
      {{"x86_64-linux-gnu"}, {"X86_64~1"}},
      {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
      {{"index.html"}, {"INDEX~1.HTM"}},
      {{"my file.txt"}, {"MYFILE~1.TXT"}},
      {{"a+b=c.txt"}, {"A_B_C~1.TXT"}},
      {{"trailing."}, {"TRAILI~1"}},
      // No code page 866 form: replaced in the alias.
      {{"caf\xC3\xA9.txt"}, {"CAF_~1.TXT"}},
      {{"\xE2\x82\xAC"}, {"_~1"}},
      // A replaced character does not make a name shared with one that has it for real.
      {{"CAF_", "caf\xC3\xA9"}, {"CAF_", "CAF_~1"}},
      // Cyrillic fits as it is, upper-cased.
      {{"отчёт.txt"}, {Cp("ОТЧЁТ.TXT"_cp866)}},
      {{"Документы"}, {Cp("ДОКУМЕ~1"_cp866)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.front());
    EXPECT_EQ(AssignShortNames(c.host), c.shown);
  }
}

TEST(DosNamesTest, AliasesStayUniqueWhenManyCollide) {
  std::vector<std::string> host;
  for (int i = 0; i < 120; ++i) host.push_back("longname" + std::to_string(1000 + i) + ".text");
  host.push_back("LONGNA~1.TEX");  // taken by a name shown as it is
  host.push_back("longna~5.tex");
  std::sort(host.begin(), host.end());
  const std::vector<std::string> shown = AssignShortNames(host);
  std::set<std::string> unique(shown.begin(), shown.end());
  EXPECT_EQ(unique.size(), shown.size());
  for (const std::string& s : shown) {
    EXPECT_TRUE(FitsShortName(s)) << s;
    EXPECT_EQ(s, DosNameUpper(s));
  }
  EXPECT_TRUE(unique.count("LONGN~10.TEX"));
  EXPECT_TRUE(unique.count("LONG~100.TEX"));
  // The same directory always gives the same names.
  EXPECT_EQ(AssignShortNames(host), shown);
}

TEST(DosNamesTest, GivenAliasesOutlastChangesOfTheDirectory) {
  using V = std::vector<std::string>;
  AliasMap given;
  EXPECT_EQ(AssignShortNames({"longname1.txt", "longname2.txt"}, &given),
            (V{"LONGNA~1.TXT", "LONGNA~2.TXT"}));
  // Without memory the remaining name would move to ~1.
  EXPECT_EQ(AssignShortNames({"longname2.txt"}, &given), (V{"LONGNA~2.TXT"}));
  // A new name takes neither a held alias nor that of a name gone for now.
  EXPECT_EQ(AssignShortNames({"longname0.txt", "longname2.txt"}, &given),
            (V{"LONGNA~3.TXT", "LONGNA~2.TXT"}));
  EXPECT_EQ(AssignShortNames({"longname0.txt", "longname1.txt", "longname2.txt"}, &given),
            (V{"LONGNA~3.TXT", "LONGNA~1.TXT", "LONGNA~2.TXT"}));
  // A name that shows as it is comes first; the alias it takes goes elsewhere.
  AliasMap other;
  EXPECT_EQ(AssignShortNames({"foo bar"}, &other), (V{"FOOBAR~1"}));
  EXPECT_EQ(AssignShortNames({"FOOBAR~1", "foo bar"}, &other), (V{"FOOBAR~1", "FOOBAR~2"}));
}

TEST(DosNamesTest, FitsShortName) {
  struct Case {
    const char* name;
    bool fits;
  } cases[] = {
      {"A", true},    {"ABCDEFGH.ABC", true}, {"ABCDEFGHI", false}, {"A.ABCD", false},
      {"A.", false},  {".A", false},          {"A.B.C", false},     {"A B", false},
      {"A+B", false}, {"$#!~-_@.{}'", true},  {"", false},          {"A;B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FitsShortName(c.name), c.fits) << c.name;
}

TEST(DosNamesTest, CaseFoldingCoversCyrillic) {
  EXPECT_EQ(DosNameUpper(Cp("абвгдежзийклмнопрстуфхцчшщъыьэюяё"_cp866)),
            Cp("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁ"_cp866));
  EXPECT_TRUE(SameName(Cp("Отчёт.txt"_cp866), Cp("оТЧЁТ.TXT"_cp866)));
  EXPECT_FALSE(SameName("A.TXT", "A.TX"));
  EXPECT_EQ(HostToDos("отчёт", '?'), Cp("отчёт"_cp866));
  EXPECT_EQ(DosToHost(Cp("отчёт"_cp866)), "отчёт");
  bool exact = true;
  EXPECT_EQ(HostToDos("caf\xC3\xA9", '?', &exact), "caf?");
  EXPECT_FALSE(exact);
}

TEST(DosNamesTest, Wildcards) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"README.TXT", "*.*", true},
      {"README", "*.*", true},
      {".", "*.*", true},
      {"..", "*.*", true},
      {"README.TXT", "*.TXT", true},
      {"README.TXT", "*.txt", true},
      {"README.DOC", "*.TXT", false},
      {"README", "*", true},
      {"README.TXT", "*", false},
      {"README", "*.", true},
      {"README.TXT", "*.", false},
      {"A.TXT", "?.TXT", true},
      {"AB.TXT", "?.TXT", false},
      {"A.TXT", "A?.TXT", true},
      {"README.TXT", "R*ME.*", true},
      {"RXXXXX.TXT", "R*ME.*", true},
      {"README.TXT", "READ*.T??", true},
      {"README.TXT", "*.T?", false},
      {"README.TXT", "README.TXT", true},
      {"README.TXT", "README.TX", false},
      {"ABCDEFGH.TXT", "ABCDEFGHIJ.TXT", true},  // DOS cuts a pattern field to its width
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
