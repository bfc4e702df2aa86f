// The built tolvern as a user who may pass through a directory but not list it (chmod 311):
// the chooser still offers the way up from it, and a file below it is read and reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/unprivileged.h"
#include "tests/program/chooser_screen.h"
#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

using test_support::Quoted;

// C:\LOCKED may be entered but not listed; C:\LOCKED\SUB below it is open to all.
class UnlistableDirectory : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    // The copy is made before the directories are locked: a copy of the program, when nobody
    // cannot reach the build tree.
    program_ = test_support::ProgramForNobody(TOLVERN_PATH, scratch_.path());
    if (program_.empty()) GTEST_SKIP() << "cannot run " << TOLVERN_PATH << " as nobody here";
    const std::string why = test_support::WhyNotUnprivileged(scratch_.path(), {program_});
    if (!why.empty()) GTEST_SKIP() << why;
    Put("locked/sub/in.txt", "Further down below\n");
    fs::permissions(c_ / "locked" / "sub", fs::perms(0777));
    fs::permissions(c_ / "locked", fs::perms(0311));
    fs::create_directory(out_);
    fs::permissions(out_, fs::perms(0777));
  }

  // tolvern --headless --mount C=c/ --keys KEYS as nobody, started in `cwd`.
  TolvernRun RunAsNobody(const std::string& keys, const fs::path& cwd) {
    const fs::path dump = out_ / "screen.txt", errors = out_ / "errors.txt";
    fs::remove(dump);
    const std::string script =
        "cd " + Quoted(cwd.string()) + " && " + test_support::kAsNobody + Quoted(program_) +
        " --headless --dump " + Quoted(dump.string()) + " --mount " + Quoted("C=" + c_.string()) +
        " --keys " + Quoted(keys) + " 2>" + Quoted(errors.string()) + " >/dev/null </dev/null";
    TolvernRun run;
    run.exit_code = test_support::RunShellInOwnGroup(script, 30);
    run.errors = test_support::ReadHostFile(errors);
    run.dump_written = fs::exists(dump);
    if (run.dump_written) run.dump = test_support::ReadHostFile(dump);
    return run;
  }

  fs::path out_ = scratch_.path() / "out";
  std::string program_;  // tolvern, or a copy nobody may run
};

TEST_F(UnlistableDirectory, ChooserOffersTheWayUp) {
  const TolvernRun opened = RunAsNobody(kFromFile, c_ / "locked");
  EXPECT_EQ(opened.exit_code, kExitKeysUsedUp) << opened.errors;
  EXPECT_EQ(Listing(Screen(opened.dump)), std::vector<std::string>{".."});
  EXPECT_EQ(HighlightedRow(Screen(opened.dump)), kListTop);

  // Enter on it goes up, to the directory left highlighted.
  const TolvernRun up = RunAsNobody(kFromFile + "<Enter>", c_ / "locked");
  EXPECT_EQ(Listing(Screen(up.dump)), std::vector<std::string>{"LOCKED"});
  EXPECT_EQ(HighlightedRow(Screen(up.dump)), kListTop);
}

TEST_F(UnlistableDirectory, RunsOnAFileBelowIt) {
  // C:\LOCKED\SUB lists "..", then in.txt.
  const TolvernRun run =
      RunAsNobody(kFromFile + "<Down><Enter><Esc>" + kRun + kExit, c_ / "locked" / "sub");
  EXPECT_EQ(run.exit_code, kExitDone) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The directory that cannot be listed is named by its host name, which resolves without a
  // listing.
  EXPECT_EQ(Get("locked/sub/TOLVERN.REP"),
            ("Поиск по файлу C:\\LOCKED\\sub\\IN.TXT\r\n\r\nFurther down below\r\n"_cp866).str());
}

}  // namespace
}  // namespace program_test
