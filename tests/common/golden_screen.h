// Whole VGA screens held against the screen dumps (and PNG pictures) kept under
// tests/screen/golden/ and the README's pictures, through the golden files (golden_files.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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

namespace golden {

using base::operator""_cp866;

namespace fs = std::filesystem;

inline fs::path GoldenDir() {
  return test_support::SourcePath("tests/screen/golden");
}

// The screen dump of the cells on the display: in mode 12h the VGA driver's, which the
// system tests' machine is given as the launcher gives the program's (system_test.h).
inline std::string Dump(platform::Machine& machine) {
  return platform::RenderScreenDump(machine);
}

inline void ExpectDump(platform::Machine& machine, const std::string& name) {
  EXPECT_TRUE(test_support::MatchesGoldenText(GoldenDir() / (name + ".txt"), Dump(machine)));
}

inline void ExpectPng(platform::Machine& machine, const std::string& name) {
  EXPECT_TRUE(test_support::MatchesGoldenPicture(GoldenDir() / (name + ".png"),
                                                 platform::RenderScreenImage(machine)));
}

// A picture the README shows, held against docs/images/ like any golden picture; every run
// also writes it to the build directory, to look at.
inline void ExpectDocsPicture(platform::Machine& machine, const std::string& file_name) {
  const platform::ScreenImage now = platform::RenderScreenImage(machine);
  EXPECT_TRUE(platform::WritePng(now, test_support::BuildDir() / file_name));
  EXPECT_TRUE(test_support::MatchesGoldenPicture(test_support::DocsImage(file_name), now));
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
  vantrel::Center(base::Text{}, 1, 120, 1);
  vantrel::Center(base::Text{}, 30, 120, 1);
  vantrel::Print(base::Text{} + 0xB3 + " Tolvern "_cp866 + 0xFC + 0xFD + " вывод текста"_cp866, 49,
                 1, 112);
}

}  // namespace golden
