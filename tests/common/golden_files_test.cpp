// Writing golden files anew: a file that cannot be written fails the test.
#include "tests/common/golden_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/common/host_files.h"

namespace {

// TOLVERN_UPDATE_GOLDEN=1 while the object lives, then as it was.
class UpdatingGolden {
 public:
  UpdatingGolden() {
    if (const char* v = getenv(kName)) old_ = v;
    setenv(kName, "1", 1);
  }
  ~UpdatingGolden() {
    if (old_)
      setenv(kName, old_->c_str(), 1);
    else
      unsetenv(kName);
  }

 private:
  static constexpr const char* kName = "TOLVERN_UPDATE_GOLDEN";
  std::optional<std::string> old_;
};

TEST(GoldenFiles, AnUpdateThatCannotBeWrittenFails) {
  test_support::ScratchDir dir("golden");
  ASSERT_FALSE(dir.path().empty());
  UpdatingGolden updating;
  EXPECT_TRUE(test_support::MatchesGoldenText(dir.path() / "screen.txt", "the screen"));
  EXPECT_EQ(test_support::ReadHostFile(dir.path() / "screen.txt"), "the screen");
  EXPECT_FALSE(test_support::MatchesGoldenText(dir.path() / "no-dir" / "screen.txt", "x"));
}

}  // namespace
