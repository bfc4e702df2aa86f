// The dump and the screenshot, written when the run ends, are kept apart from what the session
// reads and writes: neither may be the memory image, a key file or the other, by any name (a
// link, another case, a path through "..", a hard link), which is refused before the run
// touches anything; and no report of the session may be either of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

constexpr const char* kAbsent = "<absent>";

class EndOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir().empty());
    std::string image = "memory words in the image";
    image.resize(64, '\0');
    test_support::WriteHostFile(dir() / "img.bin", image);
    test_support::WriteHostFile(dir() / "keys.txt", "<Left>\n");
    test_support::WriteHostFile(dir() / "old.txt", "an older dump\n");
    fs::create_symlink("img.bin", dir() / "link.bin");
    fs::create_hard_link(dir() / "keys.txt", dir() / "hard.txt");
    fs::create_directory(dir() / "sub");
  }

  // `tolvern --headless ARGS...` started in the scratch directory, without keys unless ARGS
  // give some; its exit code and standard error.
  std::pair<int, std::string> Run(const std::vector<std::string>& args) {
    test_support::ScratchDir out("end-outputs");
    std::vector<std::string> argv = {TOLVERN_PATH, "--headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::GroupRunSetup setup;
    setup.cwd = dir();
    setup.errors = out.path() / "errors.txt";
    const int code = test_support::RunInOwnGroup(argv, setup);
    return {code, test_support::ReadHostFile(setup.errors)};
  }

  std::string Held(const std::string& name) const {
    return fs::exists(dir() / name) ? test_support::ReadHostFile(dir() / name) : kAbsent;
  }

  const fs::path& dir() const { return scratch_.path(); }

  test_support::ScratchDir scratch_{"end-outputs"};
};

TEST_F(EndOutputs, AnOutputThatIsAnInputOrTheOtherOutputIsRefusedBeforeTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
  };
  const std::string image = "--memory-image", keys = "--keys-file";
  const Case cases[] = {
      {{image, "img.bin", "--dump", "img.bin"},
       "cannot write img.bin: it is the memory image (--memory-image img.bin)"},
      {{image, "img.bin", "--screenshot", "img.bin"},
       "cannot write img.bin: it is the memory image (--memory-image img.bin)"},
      {{image, "link.bin", "--dump", "sub/../img.bin"},
       "cannot write sub/../img.bin: it is the memory image (--memory-image link.bin)"},
      {{image, (dir() / "img.bin").string(), "--screenshot", "link.bin"},
       "cannot write link.bin: it is the memory image (--memory-image " +
           (dir() / "img.bin").string() + ")"},
      {{keys, "keys.txt", "--dump", "keys.txt"},
       "cannot write keys.txt: it is a key file (--keys-file keys.txt)"},
      {{"--keys", "<Left>", keys, "keys.txt", "--screenshot", "hard.txt"},
       "cannot write hard.txt: it is a key file (--keys-file keys.txt)"},
      {{keys, "keys.txt", "--dump", "new.txt", "--screenshot", "new.txt"},
       "cannot write new.txt: it is the screen dump (--dump new.txt)"},
      {{keys, "keys.txt", "--dump", "sub/../new.txt", "--screenshot", "./new.txt"},
       "cannot write ./new.txt: it is the screen dump (--dump sub/../new.txt)"},
      {{keys, "keys.txt", "--dump", "old.txt", "--screenshot", (dir() / "old.txt").string()},
       "cannot write " + (dir() / "old.txt").string() + ": it is the screen dump (--dump old.txt)"},
  };
  const std::vector<std::string> names = {"img.bin", "keys.txt", "old.txt", "new.txt"};
  std::vector<std::string> before;
  for (const std::string& name : names) before.push_back(Held(name));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto [code, errors] = Run(c.args);
    EXPECT_EQ(code, kExitBadOptions);
    EXPECT_EQ(errors, "tolvern: " + c.message + "\n");
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Held(names[i]), before[i]) << names[i];
  }
  // A character device is no file to lose: both may go there.
  const auto [code, errors] = Run(
      {keys, "keys.txt", "--dump", "/dev/null", "--screenshot", "/dev/null", image, "/dev/null"});
  EXPECT_EQ(code, kExitKeysUsedUp) << errors;
}

// A report typed as the dump's name, or the screenshot's, under any of its DOS names, is refused
// as one that is the memory image is ("Не могу открыть выходной файл"), whether the file is there
// already or not; the dump then shows the message box.
TEST_F(EndOutputs, NoReportOfTheSessionIsTheDumpOrTheScreenshot) {
  test_support::WriteHostFile(dir() / "SHOT.PNG", "an older picture");
  struct Case {
    const char* dump;  // in the scratch directory, drive C:
    const char* report;
  };
  const Case cases[] = {
      {"DUMP.TXT", "dump.txt"},        {"DUMP.TXT", "C:\\DUMP.TXT"},      {"old.txt", "OLD.TXT"},
      {"old.txt", "SUB\\..\\old.txt"}, {"long dump.txt", "LONGDU~1.TXT"}, {"DUMP.TXT", "SHOT.PNG"},
  };
  test_support::WriteHostFile(dir() / "long dump.txt", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dump) + " as " + c.report);
    // No source is needed: the report is made before the source is opened.
    const std::string keys = kReportName + c.report + "<Enter>" + kRun;
    const auto [code, errors] = Run({"--mount", "C=" + dir().string(), "--summary", "--dump",
                                     c.dump, "--screenshot", "SHOT.PNG", "--keys", keys});
    EXPECT_EQ(code, kExitKeysUsedUp) << errors;
    EXPECT_EQ(errors, "") << "no report written";
    const Screen s(Held(c.dump));
    EXPECT_NE(s.Find("Не могу открыть выходной файл"_cp866, 11), 0) << "row 11: " << U(s.Row(11));
  }
}

}  // namespace
}  // namespace program_test
