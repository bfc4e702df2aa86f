// The golden files themselves: one switch writes texts and pictures anew, a run without it only
// holds them, and a file that cannot be written fails the test.
#include "tests/common/golden_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/video/screen_image.h"
#include "tests/common/host_files.h"

namespace {

using test_support::kUpdateGoldenVariable;
using test_support::MatchesGoldenPicture;
using test_support::MatchesGoldenText;

// The update switch set to `value` (nullptr: unset) while the object lives, then as it was.
class UpdateSwitch {
 public:
  explicit UpdateSwitch(const char* value) {
    if (const char* v = getenv(kUpdateGoldenVariable)) old_ = v;
    Set(value);
  }
  ~UpdateSwitch() { Set(old_ ? old_->c_str() : nullptr); }

 private:
  static void Set(const char* value) {
    if (value != nullptr)
      setenv(kUpdateGoldenVariable, value, 1);
    else
      unsetenv(kUpdateGoldenVariable);
  }
  std::optional<std::string> old_;
};

platform::ScreenImage Picture(int width, int height, platform::Rgb color) {
  platform::ScreenImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, color);
  return image;
}

TEST(GoldenFiles, OnlyTheValueOneUpdates) {
  for (const char* value : {"0", "", "yes", "11"}) {
    const UpdateSwitch updating(value);
    EXPECT_FALSE(test_support::UpdatingGolden()) << value;
  }
  const UpdateSwitch unset(nullptr);
  EXPECT_FALSE(test_support::UpdatingGolden());
  const UpdateSwitch updating("1");
  EXPECT_TRUE(test_support::UpdatingGolden());
}

TEST(GoldenFiles, AnUpdateThatCannotBeWrittenFails) {
  test_support::ScratchDir dir("golden");
  ASSERT_FALSE(dir.path().empty());
  const UpdateSwitch updating("1");
  EXPECT_TRUE(MatchesGoldenText(dir.path() / "screen.txt", "the screen"));
  EXPECT_EQ(test_support::ReadHostFile(dir.path() / "screen.txt"), "the screen");
  EXPECT_FALSE(MatchesGoldenText(dir.path() / "no-dir" / "screen.txt", "x"));
  EXPECT_FALSE(MatchesGoldenPicture(dir.path() / "no-dir" / "screen.png", Picture(2, 2, {})));
}

// Written while updating, then held pixel for pixel: a changed pixel or size fails and says
// where, a missing picture fails, and the golden file is only read.
TEST(GoldenFiles, APictureIsWrittenByTheSwitchAndHeldWithoutIt) {
  test_support::ScratchDir dir("golden");
  ASSERT_FALSE(dir.path().empty());
  const auto path = dir.path() / "screen.png";
  const platform::ScreenImage grey = Picture(4, 3, {128, 128, 128});
  {
    const UpdateSwitch updating("1");
    ASSERT_TRUE(MatchesGoldenPicture(path, grey));
  }
  const UpdateSwitch holding(nullptr);
  const std::string written = test_support::ReadHostFile(path);
  EXPECT_TRUE(MatchesGoldenPicture(path, grey));

  platform::ScreenImage one_off = grey;
  one_off.pixels[2 * 4 + 1] = {128, 128, 129};
  const ::testing::AssertionResult changed = MatchesGoldenPicture(path, one_off);
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("1 pixels differ, the first at (1, 2)"),
            std::string::npos)
      << changed.message();

  const ::testing::AssertionResult resized = MatchesGoldenPicture(path, Picture(3, 4, {}));
  EXPECT_FALSE(resized);
  EXPECT_NE(std::string(resized.message()).find("now 3x4, golden 4x3"), std::string::npos)
      << resized.message();

  EXPECT_FALSE(MatchesGoldenPicture(dir.path() / "missing.png", grey));
  EXPECT_EQ(test_support::ReadHostFile(path), written);
}

}  // namespace
