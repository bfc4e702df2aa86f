// Whole VGA screens held against the screen dumps (and PNG pictures) kept under
// tests/screen/golden/. With TOLVERN_UPDATE_GOLDEN=1 they are written anew instead; the diff of
// the dumps is then the review.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/cp866.h"
#include "platform/machine.h"
#include "platform/video/screen_dump.h"
#include "platform/video/screen_image.h"
#include "platform/video/screenshot.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/vga_driver.h"
#include "tests/common/golden_files.h"
#include "tests/common/host_files.h"

namespace golden {

namespace fs = std::filesystem;

inline bool Updating() {
  return test_support::UpdatingGolden();
}

inline fs::path GoldenDir() {
  return test_support::SourcePath("tests/screen/golden");
}

inline fs::path DocsImageDir() {
  return test_support::SourcePath("docs/images");
}

using test_support::BuildDir;

// The screen dump of the cells on the display: in mode 12h the VGA driver's, which the
// system tests' machine is given as the launcher gives the program's (system_test.h).
inline std::string Dump(platform::Machine& machine) {
  return platform::RenderScreenDump(machine);
}

inline void ExpectDump(platform::Machine& machine, const std::string& name) {
  EXPECT_TRUE(test_support::MatchesGoldenText(GoldenDir() / (name + ".txt"), Dump(machine)));
}

inline void ExpectPng(platform::Machine& machine, const std::string& name) {
  const fs::path path = GoldenDir() / (name + ".png");
  if (Updating()) {
    ASSERT_TRUE(platform::WriteScreenshotPng(machine, path));
    return;
  }
  platform::ScreenImage golden;
  ASSERT_TRUE(platform::ReadPng(path, golden)) << path;
  const platform::ScreenImage now = platform::RenderScreenImage(machine);
  ASSERT_EQ(now.width, golden.width);
  ASSERT_EQ(now.height, golden.height);
  for (int y = 0; y < now.height; ++y)
    for (int x = 0; x < now.width; ++x)
      ASSERT_EQ(now.At(x, y), golden.At(x, y)) << name << " pixel " << x << "," << y;
}

// A picture for the documentation: always written to the build directory, and to docs/images
// when the golden files are written anew.
inline void WriteDocsPicture(platform::Machine& machine, const std::string& file_name) {
  ASSERT_TRUE(platform::WriteScreenshotPng(machine, BuildDir() / file_name));
  if (Updating()) {
    fs::create_directories(DocsImageDir());
    ASSERT_TRUE(platform::WriteScreenshotPng(machine, DocsImageDir() / file_name));
  }
}

// The program's background: light shade everywhere, a line under the menu bar row and one
// above the status row, blank first and last rows and the banner.
inline void PaintBackground() {
  vantrel::FillArea(1, 1, 80, 30, 0xB1, 120);
  vantrel::ScreenApi.Overline = true;
  vantrel::FillArea(1, 2, 80, 2, 0, 120);
  vantrel::ScreenApi.Overline = false;
  vantrel::ScreenApi.Underline = true;
  vantrel::FillArea(1, 29, 80, 29, 0, 120);
  vantrel::ScreenApi.Underline = false;
  vantrel::Center(Text{}, 1, 120, 1);
  vantrel::Center(Text{}, 30, 120, 1);
  vantrel::Print(Text{} + 0xB3 + " Tolvern "_cp866 + 0xFC + 0xFD + " вывод текста"_cp866, 49, 1,
                 112);
}

}  // namespace golden
