// The README's pictures of the program: the main screen, the open "Что" menu and the file
// chooser as `tolvern --headless --screenshot` leaves them, and a run in progress caught
// in-process while the progress bar shows 20 of its 50 cells. Each is held pixel for pixel
// against docs/images/; TOLVERN_UPDATE_GOLDEN=1 writes them there anew (look at them before
// committing).
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "platform/hardware.h"
#include "platform/headless/headless_front_end.h"
#include "platform/video/screen_image.h"
#include "platform/video/screenshot.h"
#include "platform/video/video.h"
#include "screen/font8x16.h"
#include "screen/vga_driver.h"
#include "tests/common/golden_files.h"
#include "tests/common/system_test.h"
#include "tests/program/program_fixture.h"

namespace program_test {
namespace {

// The picture taken against docs/images/<name> (written there instead while updating).
void ExpectDocsImage(const fs::path& taken, const std::string& name) {
  platform::ScreenImage now;
  ASSERT_TRUE(platform::ReadPng(taken, now)) << taken;
  EXPECT_TRUE(test_support::MatchesGoldenPicture(test_support::DocsImage(name), now));
}

// A drive C: with something to show: a few directories and files, and in C:\SAMPLES the
// sources a user would look into.
void FillSampleDrive(const fs::path& c) {
  for (const char* dir : {"DOCS", "DUMPS", "SAMPLES/OLD", "TOOLS"}) fs::create_directories(c / dir);
  for (const char* file : {"notes.txt", "readme.txt", "bios.rom"})
    test_support::WriteHostFile(c / file, "x");
  for (const char* file : {"archive.dat", "bios.rom", "screen.bin", "Field Notes 1998.txt"})
    test_support::WriteHostFile(c / "SAMPLES" / file, "some text");
  // 1 MB of text among other bytes, so that a run lasts long enough to be caught.
  std::string memory;
  while (memory.size() < 1'000'000)
    memory += "Sample text in a memory dump: " + std::to_string(memory.size()) + "\x01\xFF\x07\n";
  test_support::WriteHostFile(c / "SAMPLES" / "memory.dmp", memory);
}

// C:\ lists DOCS, DUMPS, SAMPLES, TOOLS, then files; C:\SAMPLES lists "..", OLD, then
// archive.dat, bios.rom, fieldn~1.txt, memory.dmp, screen.bin.
const std::string kIntoSamples = "<Down><Down><Enter>";
const std::string kToMemoryDump = "<Down><Down><Down><Down><Down>";

class ReadmeScreenshots : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    FillSampleDrive(c_);
  }

  void Take(const std::string& keys, const std::string& name) {
    const fs::path shot = scratch_.path() / name;
    const TolvernRun run = Run(keys, {"--screenshot", shot.string()});
    ASSERT_EQ(run.exit_code, kExitKeysUsedUp) << run.errors;
    ExpectDocsImage(shot, name);
  }
};

TEST_F(ReadmeScreenshots, MainScreen) {
  Take("", "tolvern-main.png");
}

TEST_F(ReadmeScreenshots, WhatMenu) {
  Take(kWhat + "<Down><Enter><Down>", "tolvern-what-menu.png");  // Кириллица on
}

TEST_F(ReadmeScreenshots, FileChooser) {
  Take(kFromFile + kIntoSamples + kToMemoryDump, "tolvern-chooser.png");
}

// In-process, so that the picture is taken while the run goes on: the machine calls its front
// end on every graphics controller write. The bar is taken once its 20th cell is drawn whole:
// the driver notes a cell before it draws it and puts the controller back in write mode 0
// when a text is drawn.
class BarCatcher : public platform::HeadlessFrontEnd {
 public:
  BarCatcher(platform::Machine& machine, fs::path path)
      : HeadlessFrontEnd(machine), machine_(machine), path_(std::move(path)) {}

  void Idle() override {
    if (taken_ || FilledCells() < 20) return;
    const std::uint8_t mode = machine_.video().planes().GraphicsRegister(hardware::kGcMode);
    if ((mode & 0x03) != 0) return;
    taken_ = platform::WriteScreenshotPng(machine_, path_);
    cells_when_taken_ = FilledCells();
  }

  // Full blocks in the bar's 50 cells (screen columns 15-64 of row 10).
  static int FilledCells() {
    int n = 0;
    for (int x = 15; x <= 64; ++x) n += vantrel::Vga.ShadowCells[x - 1][10 - 1].Character == 0xDB;
    return n;
  }

  bool taken_ = false;
  int cells_when_taken_ = 0;

 private:
  platform::Machine& machine_;
  fs::path path_;
};

class RunScreenshot : public test_support::SystemTest {
 protected:
  test_support::ScratchDir scratch_{"shot"};
};

TEST_F(RunScreenshot, ProgressBarPartWay) {
  const fs::path c = scratch_.path() / "c";
  fs::create_directory(c);
  FillSampleDrive(c);
  platform::MachineConfig config;
  config.mounts = {{'C', c}};
  config.start_dir = c;
  config.character_rom = vantrel::Font8x16;
  Boot(config);
  const fs::path shot = scratch_.path() / "tolvern-run.png";
  BarCatcher catcher(machine(), shot);
  machine().SetFrontEnd(&catcher);
  TypeKeys(kFromFile + kIntoSamples + kToMemoryDump + "<Enter><Esc>" + kRun);
  EXPECT_EQ(ExitCodeOf(tolvern::TolvernProgram), kExitKeysUsedUp);
  machine().SetFrontEnd(nullptr);

  ASSERT_TRUE(catcher.taken_);
  EXPECT_EQ(catcher.cells_when_taken_, 20);
  ExpectDocsImage(shot, "tolvern-run.png");
  // The run went on to its end and the report is there.
  EXPECT_TRUE(fs::exists(c / "SAMPLES" / "TOLVERN.REP"));
}

}  // namespace
}  // namespace program_test
