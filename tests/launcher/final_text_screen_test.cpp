// The text screen printed on the host terminal once the program has ended in a text mode.
#include "launcher/final_text_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "platform/services.h"

namespace {

// Writes `text` (code page 866) at the row's start in the colour text memory.
void Put(int row, const std::string& text) {
  std::uint8_t* memory = platform::TextVideoMemory(false);
  for (std::size_t i = 0; i < text.size(); ++i)
    memory[(static_cast<std::size_t>(row) * 80 + i) * 2] = static_cast<std::uint8_t>(text[i]);
}

TEST(FinalTextScreen, RowsDownToTheLastWithTextInUtf8) {
  platform::Machine machine(platform::MachineConfig{});
  platform::MachineScope scope(machine);
  platform::BiosSetVideoMode(0x03);
  // Trailing spaces are cut; a blank row between rows with text stays; code 0 is blank too, and
  // the program's own symbols show as on the dump.
  Put(1, "C:\\>tolvern   ");
  Put(3, std::string("\x8F\xE0\xA8\xA2\xA5\xE2 \x0F") + std::string(3, '\0'));
  Put(4, std::string(10, '\0'));
  EXPECT_EQ(launcher::FinalTextScreen(machine), "\nC:\\>tolvern\n\nПривет ⁇\n");

  platform::BiosSetVideoMode(0x03);
  EXPECT_EQ(launcher::FinalTextScreen(machine), "");
}

TEST(FinalTextScreen, NothingInGraphicsMode) {
  platform::Machine machine(platform::MachineConfig{});
  platform::MachineScope scope(machine);
  platform::BiosSetVideoMode(0x12);
  EXPECT_EQ(launcher::FinalTextScreen(machine), "");
}

}  // namespace
