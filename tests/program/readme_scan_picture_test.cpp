// The README's picture of tolvern-scan at work: a short terminal session whose commands bash
// runs for real, with the built tolvern-scan, in a scratch directory, drawn as the emulated
// PC's 80x25 text screen draws text (its character generator holding the program's font; the
// prompt green, the commands white, what they show grey) and cut to the rows the session
// fills. Held pixel for pixel against docs/images/tolvern-scan-auto.png; TOLVERN_UPDATE_GOLDEN=1
// writes it there anew (look at it before committing).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/video/screen_image.h"
#include "screen/font8x16.h"
#include "tests/common/golden_files.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"
#include "tests/program/shell_session.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

// A binary with a message in CP1251 and one in KOI8-R, that strings' 7-bit reading passes by.
const std::vector<std::string> kSession = {
    R"(printf '\177ELF\2\1\1\0Файл не найден\0\1\2' | iconv -t cp1251 > ru.bin)",
    R"(printf '\3\4Ошибка чтения диска\0' | iconv -t koi8-r >> ru.bin)",
    R"(tolvern-scan ru.bin                  # as strings: 7-bit text, none here)",
    R"(tolvern-scan -e auto ru.bin)",
    R"(tolvern-scan -e auto --print-encoding -t x ru.bin)",
};

constexpr int kColumns = 80;
constexpr std::uint8_t kPrompt = 0x0A, kCommand = 0x0F, kShown = 0x07;

struct Line {
  std::string utf8;
  bool typed = false;
};

// The session as the terminal shows it: each command after its prompt, then what it showed.
std::vector<Line> Transcript(const std::vector<std::string>& shown) {
  std::vector<Line> lines;
  for (std::size_t i = 0; i < kSession.size(); ++i) {
    lines.push_back({kSession[i], true});
    std::istringstream out(shown[i]);
    for (std::string line; std::getline(out, line);) lines.push_back({line, false});
  }
  return lines;
}

// The lines on the text screen from its second row and column, and the picture of the rows
// they fill with one blank row above and below.
platform::ScreenImage Draw(const std::vector<Line>& lines) {
  platform::MachineConfig config;
  config.character_rom = vantrel::Font8x16;
  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  platform::BiosSetVideoMode(0x03);
  std::uint8_t* cells = platform::TextVideoMemory(false);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::string text = (lines[row].typed ? "$ " : "") + lines[row].utf8;
    const std::string codes = base::cp866::FromUtf8(text);
    for (std::size_t column = 0; column < codes.size(); ++column) {
      std::uint8_t* cell = cells + ((row + 1) * kColumns + column + 1) * 2;
      cell[0] = static_cast<std::uint8_t>(codes[column]);
      cell[1] = !lines[row].typed ? kShown : column < 2 ? kPrompt : kCommand;
    }
  }
  platform::ScreenImage image = platform::RenderScreenImage(machine);
  image.height = static_cast<int>(lines.size() + 2) * 16;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  return image;
}

TEST(ReadmeScanPicture, AutoFindsRussianInTwoCodePagesWhereStringsFindsNothing) {
  test_support::ScratchDir scratch("scan-picture");
  const fs::path work = scratch.path() / "work", bin = scratch.path() / "bin";
  fs::create_directories(work);
  fs::create_directories(bin);
  fs::create_symlink(TOLVERN_SCAN_PATH, bin / "tolvern-scan");
  const SessionRun run = RunSession(
      work, "export LC_ALL=C.UTF-8 PATH=" + test_support::Quoted(bin.string()) + ":\"$PATH\"",
      kSession, scratch.path());
  ASSERT_TRUE(run.ended);

  // What the picture says, in words: nothing for strings' reading, both messages for auto,
  // each in its own code page.
  EXPECT_EQ(run.shown[0] + run.shown[1] + run.shown[2], "");
  EXPECT_EQ(run.shown[3], "Файл не найден\nОшибка чтения диска\n");
  EXPECT_EQ(run.shown[4], "      8 cp1251 Файл не найден\n     1b koi8-r Ошибка чтения диска\n");

  const std::vector<Line> lines = Transcript(run.shown);
  ASSERT_LE(lines.size() + 2, 25u);
  for (const Line& line : lines) {
    bool exact = false;
    const std::string codes =
        base::cp866::FromUtf8((line.typed ? "$ " : "") + line.utf8, '?', &exact);
    EXPECT_TRUE(exact) << line.utf8 << ": a character the font has not";
    ASSERT_LE(codes.size(), kColumns - 2u) << line.utf8;
  }
  EXPECT_TRUE(test_support::MatchesGoldenPicture(test_support::DocsImage("tolvern-scan-auto.png"),
                                                 Draw(lines)));
}

}  // namespace
}  // namespace program_test
