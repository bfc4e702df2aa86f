// Options files: the words of a file as GNU tools split them, and "@FILE" arguments replaced
// by them, nested ones too, with the refusals of a directory and of a file that names itself.
#include "launcher/argument_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/host_files.h"

namespace {

using Words = std::vector<std::string>;

TEST(ArgumentFiles, SplitsWordsAsGnuToolsDo) {
  struct Case {
    std::string text;
    Words words;
  };
  const Case cases[] = {
      {"a1\tb1\nc1\rd1\fe1\vf1", {"a1", "b1", "c1", "d1", "e1", "f1"}},
      {"  -n 3  \n", {"-n", "3"}},
      {"'a b'c", {"a bc"}},
      {"a'b c'd", {"ab cd"}},
      {"'abc", {"abc"}},
      {"\"unclosed x", {"unclosed x"}},
      {"a\\ b", {"a b"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"'a\\'b'", {"a'b"}},
      {"a\\\\b", {"a\\b"}},
      {"a\\nb", {"anb"}},
      {"abc\\", {"abc"}},
      {"a '' b \"\"", {"a", "", "b", ""}},
      {"#x y", {"#x", "y"}},
      {"", {}},
      {" \t\n", {}},
      {std::string("a b\0c d", 7), {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::ArgumentFileWords(c.text), c.words) << c.text;
}

class ArgumentFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }
  // "@" and the file's path.
  std::string At(const std::string& name) const {
    std::string arg = "@";
    arg += Path(name);
    return arg;
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(test_support::WriteHostFile(scratch_.path() / name, text));
  }

  test_support::ScratchDir scratch_{"argument-files"};
};

TEST_F(ArgumentFilesTest, ReplacesEachFileByItsWordsInPlace) {
  Write("inner", "-t x");
  Write("outer", "-f " + At("inner") + " 'two words'");
  Write("empty", "");
  Words args = {"a", At("outer"), At("empty"), "--", At("inner"), At("absent"), "@"};
  std::string error;
  ASSERT_TRUE(launcher::ExpandArgumentFiles(args, error)) << error;
  EXPECT_EQ(args, (Words{"a", "-f", "-t", "x", "two words", "--", "-t", "x", At("absent"), "@"}));
}

TEST_F(ArgumentFilesTest, RefusesADirectoryAndAFileThatNamesItself) {
  std::string error;
  Words directory = {At("")};
  EXPECT_FALSE(launcher::ExpandArgumentFiles(directory, error));
  EXPECT_EQ(error, At("") + ": the options file is a directory");
  Write("loop", "-f " + At("loop"));
  Words loop = {At("loop")};
  EXPECT_FALSE(launcher::ExpandArgumentFiles(loop, error));
  EXPECT_EQ(error, "more than 1999 @FILE arguments: an options file that names itself?");
  // 1999 of them are read, as GNU tools read them; a missing file counts as well.
  Words many(1998, At("absent"));
  Write("last", "-n 3");
  many.push_back(At("last"));
  ASSERT_TRUE(launcher::ExpandArgumentFiles(many, error)) << error;
  EXPECT_EQ(many.back(), "3");
  Words too_many(2000, At("absent"));
  EXPECT_FALSE(launcher::ExpandArgumentFiles(too_many, error));
}

}  // namespace
