/*
 * Checks the emulated video BIOS for a range of adapters, comparing its answers with the ports and
 * the BIOS data area behind them. A test builds a TestMachine from a MachineConfig, calls the free
 * platform functions and then inspects memory, planes or ports. Those functions take no machine
 * argument, so the TestMachine has to exist before they are called. One table-driven loop covers
 * the power-on state; the later tests set modes and look at what changed, what was cleared and
 * what had to stay.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/services.h"
#include "tests/platform/video_test_machine.h"

namespace {

using platform::Adapter;
using video_test::TestMachine;

// What the adapter-detection probes see: a CRT controller that keeps the cursor low register.
bool CrtcAnswers(std::uint16_t index_port) {
  // Selects cursor-low (0Fh), a register that reads back. A port nobody answers gives FFh instead
  // of the 66h written, so the probe is false there.
  platform::PortOut(index_port, 0x0F);
  const std::uint8_t kept = platform::PortIn(index_port + 1);
  platform::PortOut(index_port + 1, 0x66);
  const bool answers = platform::PortIn(index_port + 1) == 0x66;
  // Puts the old value back so that the probe does not move the cursor; the index register is left
  // at 0Fh.
  platform::PortOut(index_port + 1, kept);
  return answers;
}

enum class MonoStatus { kAbsent, kSteady, kToggles };

// Tells the monochrome adapters apart by bit 7 of the status port. XOR with the first reading
// finds a change whichever level the bit started at: 00h then 80h gives 80h, which counts as
// toggling.
MonoStatus ProbeMonoStatus() {
  const std::uint8_t first = platform::PortIn(0x3BA);
  if (first == 0xFF) return MonoStatus::kAbsent;
  for (int i = 0; i < 100; ++i)
    if ((platform::PortIn(0x3BA) ^ first) & 0x80) return MonoStatus::kToggles;
  return MonoStatus::kSteady;
}

// One configuration with its expected answers. The table rows fill in each member, so the default
// initialisers do not apply there, and {} for `second` gives the zero-valued enumerator rather
// than kMda.
struct AdapterCase {
  const char* name;
  Adapter adapter;
  bool has_second = false;
  Adapter second = Adapter::kMda;
  bool second_active = false;
  std::uint8_t switches = 9;
  // Expected answers.
  std::uint8_t power_on_mode;
  bool dcc_supported;
  // Both codes are zero where the call is unsupported. They follow which adapter is active: a VGA
  // with an idle MDA gives 8 and 1, and the same pair with the MDA active gives 1 and 8.
  std::uint8_t dcc_active, dcc_alternate;
  bool ega_present;
  // Repeats the configured switches when the EGA information call is answered, which includes the
  // VGA, and is zero otherwise.
  std::uint8_t ega_switches;
  bool crtc_colour, crtc_mono;
  MonoStatus mono_status;
};

// The switches matter to the EGA: 0x0B makes it start in mode 7 with its ports in the 3Bxh range,
// while 9 gives mode 3 and 3Dxh. With two adapters both CRT controllers answer, whichever one is
// active.
const AdapterCase kAdapterCases[] = {
    {"VGA",
     Adapter::kVga,
     false,
     {},
     false,
     9,
     3,
     true,
     8,
     0,
     true,
     9,
     true,
     false,
     MonoStatus::kAbsent},
    {"MCGA",
     Adapter::kMcga,
     false,
     {},
     false,
     9,
     3,
     true,
     12,
     0,
     false,
     0,
     true,
     false,
     MonoStatus::kAbsent},
    {"EGA colour",
     Adapter::kEga,
     false,
     {},
     false,
     9,
     3,
     false,
     0,
     0,
     true,
     9,
     true,
     false,
     MonoStatus::kAbsent},
    {"EGA monochrome",
     Adapter::kEga,
     false,
     {},
     false,
     0x0B,
     7,
     false,
     0,
     0,
     true,
     0x0B,
     false,
     true,
     MonoStatus::kSteady},
    {"CGA",
     Adapter::kCga,
     false,
     {},
     false,
     9,
     3,
     false,
     0,
     0,
     false,
     0,
     true,
     false,
     MonoStatus::kAbsent},
    {"MDA",
     Adapter::kMda,
     false,
     {},
     false,
     9,
     7,
     false,
     0,
     0,
     false,
     0,
     false,
     true,
     MonoStatus::kSteady},
    {"Hercules",
     Adapter::kHercules,
     false,
     {},
     false,
     9,
     7,
     false,
     0,
     0,
     false,
     0,
     false,
     true,
     MonoStatus::kToggles},
    {"VGA with MDA", Adapter::kVga, true, Adapter::kMda, false, 9, 3, true, 8, 1, true, 9, true,
     true, MonoStatus::kSteady},
    {"VGA with Hercules", Adapter::kVga, true, Adapter::kHercules, false, 9, 3, true, 8, 1, true, 9,
     true, true, MonoStatus::kToggles},
    {"MDA active beside VGA", Adapter::kVga, true, Adapter::kMda, true, 9, 7, true, 1, 8, true, 9,
     true, true, MonoStatus::kSteady},
    {"EGA with MDA", Adapter::kEga, true, Adapter::kMda, false, 9, 3, false, 0, 0, true, 9, true,
     true, MonoStatus::kSteady},
    {"CGA with MDA active", Adapter::kCga, true, Adapter::kMda, true, 9, 7, false, 0, 0, false, 0,
     true, true, MonoStatus::kSteady},
};

TEST(VideoBios, EveryAdapterAnswersAsItsHardwareWould) {
  for (const AdapterCase& c : kAdapterCases) {
    SCOPED_TRACE(c.name);
    platform::MachineConfig config = video_test::WithAdapter(c.adapter);
    config.has_second_adapter = c.has_second;
    config.second_adapter = c.second;
    config.second_adapter_active = c.second_active;
    config.ega_switches = c.switches;
    TestMachine m(config);

    EXPECT_EQ(platform::BiosVideoMode(), c.power_on_mode);
    // Mode 7 is the monochrome text mode, so the expected CRT controller port and equipment bits
    // are both derived from it.
    const std::uint16_t crtc_port = c.power_on_mode == 7 ? 0x3B4 : 0x3D4;
    EXPECT_EQ(m.memory().PeekWord(0x463), crtc_port);
    EXPECT_EQ(m.memory().PeekWord(0x410) & 0x30, c.power_on_mode == 7 ? 0x30 : 0x20);

    const platform::DisplayCombination dcc = platform::BiosDisplayCombination();
    EXPECT_EQ(dcc.supported, c.dcc_supported);
    EXPECT_EQ(dcc.active, c.dcc_active);
    EXPECT_EQ(dcc.alternate, c.dcc_alternate);

    const platform::EgaInfo ega = platform::BiosEgaInfo();
    EXPECT_EQ(ega.present, c.ega_present);
    EXPECT_EQ(ega.switches, c.ega_switches);

    EXPECT_EQ(CrtcAnswers(0x3D4), c.crtc_colour);
    EXPECT_EQ(CrtcAnswers(0x3B4), c.crtc_mono);
    EXPECT_EQ(ProbeMonoStatus(), c.mono_status);
    if (c.mono_status == MonoStatus::kToggles) {
      // The shift binds tighter than the mask, so this takes bits 4-6 and drops the toggling bit
      // 7: 80h >> 4 is 8, and 8 & 7 is 0.
      EXPECT_EQ(platform::PortIn(0x3BA) >> 4 & 7, 0);  // Hercules Graphics Card id
    }
    // The active adapter's text screen is blank at power-on.
    const std::uint8_t* cells = platform::TextVideoMemory(c.power_on_mode == 7);
    EXPECT_EQ(cells[0], 0x20);
    EXPECT_EQ(cells[1], 0x07);
  }
}

// The value 12h is written first so that a stray register would show up as 12h instead of FFh.
TEST(VideoBios, AbsentPortsReadFFAndIgnoreWrites) {
  TestMachine m(video_test::WithAdapter(Adapter::kCga));
  platform::PortOut(0x3B4, 0x0F);
  platform::PortOut(0x3B5, 0x12);
  EXPECT_EQ(platform::PortIn(0x3B5), 0xFF);
  EXPECT_EQ(platform::PortIn(0x3BA), 0xFF);
  EXPECT_EQ(platform::PortIn(0x3C5), 0xFF);
  EXPECT_EQ(platform::PortIn(0x0060), 0xFF);
}

// Writes the whole set before reading any of it, so two indexes sharing storage would be caught.
// The values differ per index and fit a byte: the last is 24 * 7 + 1 = 169.
TEST(VideoBios, CrtControllerRegistersKeepWhatIsWritten) {
  TestMachine m;
  for (std::uint8_t index = 0; index < 0x19; ++index) {
    platform::PortOut(0x3D4, index);
    platform::PortOut(0x3D5, static_cast<std::uint8_t>(index * 7 + 1));
  }
  for (std::uint8_t index = 0; index < 0x19; ++index) {
    platform::PortOut(0x3D4, index);
    EXPECT_EQ(platform::PortIn(0x3D4), index);
    EXPECT_EQ(platform::PortIn(0x3D5), static_cast<std::uint8_t>(index * 7 + 1));
  }
}

struct ModeCase {
  std::uint8_t mode;
  std::uint16_t page_size;
  std::uint16_t crtc_port;
  std::uint8_t rows_minus_one;
  std::uint16_t equipment_bits;
};

TEST(VideoBios, ModeSetKeepsTheDataAreaUpToDate) {
  const ModeCase cases[] = {
      {0x12, 0xA000, 0x3D4, 29, 0x20},
      {0x07, 0x1000, 0x3B4, 24, 0x30},
      {0x03, 0x1000, 0x3D4, 24, 0x20},
  };
  // One machine serves all the cases, so each mode is entered from the one before it, including
  // the switch to monochrome and back.
  TestMachine m;
  platform::Memory& mem = m.memory();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // Stale cursor and page values go in first; the zeros checked below can then come only from
    // the mode set.
    mem.PokeWord(0x450, 0x0A05);  // a cursor somewhere
    mem.PokeWord(0x44E, 0x1000);
    platform::BiosSetVideoMode(c.mode);
    EXPECT_EQ(platform::BiosVideoMode(), c.mode);
    EXPECT_EQ(mem.Peek(0x449), c.mode);
    EXPECT_EQ(mem.PeekWord(0x44A), 80);
    EXPECT_EQ(mem.PeekWord(0x44C), c.page_size);
    EXPECT_EQ(mem.PeekWord(0x44E), 0);
    EXPECT_EQ(platform::BiosPageOffset(), 0);
    EXPECT_EQ(mem.PeekWord(0x450), 0);
    EXPECT_EQ(mem.PeekWord(0x463), c.crtc_port);
    // The rows follow from the 16-line character height: 480 / 16 is 30 rows, stored as 29, and
    // 400 / 16 is 25, stored as 24.
    EXPECT_EQ(mem.Peek(0x484), c.rows_minus_one);
    EXPECT_EQ(mem.Peek(0x485), 16);
    EXPECT_EQ(mem.PeekWord(0x410) & 0x30, c.equipment_bits);
    EXPECT_TRUE(CrtcAnswers(c.crtc_port));  // the VGA moves its ports with the mode
    EXPECT_FALSE(CrtcAnswers(c.crtc_port == 0x3D4 ? 0x3B4 : 0x3D4));
  }
}

TEST(VideoBios, ModeSetClearsTheDisplayMemory) {
  TestMachine m;
  std::uint8_t* colour = platform::TextVideoMemory(false);
  std::uint8_t* mono = platform::TextVideoMemory(true);
  std::memset(colour, 0xAB, 0x8000);
  std::memset(mono, 0xCD, 0x8000);
  platform::BiosSetVideoMode(3);
  for (int i = 0; i < 0x8000; i += 2) {
    ASSERT_EQ(colour[i], 0x20) << i;
    ASSERT_EQ(colour[i + 1], 0x07) << i;
  }
  EXPECT_EQ(mono[0], 0xCD);  // another mode's memory stays

  platform::BiosSetVideoMode(0x12);
  // Default write mode 0 puts FFh in the four planes. Setting the same mode again must still clear
  // them and reset register 5.
  platform::VgaWriteByte(0x9000, 0xFF);
  platform::VgaGraphicsRegister(5, 2);
  platform::BiosSetVideoMode(0x12);
  EXPECT_EQ(m.video().planes().GraphicsRegister(5), 0);
  for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(m.video().planes().PlaneByte(plane, 0x9000), 0);

  platform::BiosSetVideoMode(7);
  // The last cell of the 32K window, showing that the clear reaches beyond the visible page.
  EXPECT_EQ(mono[0x7FFE], 0x20);
  EXPECT_EQ(mono[0x7FFF], 0x07);
}

TEST(VideoBios, BitSevenOfTheModeKeepsTheMemory) {
  TestMachine m;
  std::uint8_t* colour = platform::TextVideoMemory(false);
  colour[0] = 'X';
  // 0x83 is mode 3 with bit 7 set. The mode number is reported without the flag, which is kept in
  // bit 7 of the byte at 0x487 until a plain mode set clears it.
  platform::BiosSetVideoMode(0x83);
  EXPECT_EQ(platform::BiosVideoMode(), 3);
  EXPECT_EQ(colour[0], 'X');
  EXPECT_EQ(m.memory().Peek(0x487) & 0x80, 0x80);
  platform::BiosSetVideoMode(3);
  EXPECT_EQ(colour[0], 0x20);
  EXPECT_EQ(m.memory().Peek(0x487) & 0x80, 0);
}

TEST(VideoBios, ModesTheAdapterLacksAreIgnored) {
  struct {
    Adapter adapter;
    std::uint8_t mode;
  } cases[] = {{Adapter::kEga, 0x12},  {Adapter::kCga, 0x12}, {Adapter::kMda, 0x12},
               {Adapter::kMcga, 0x12}, {Adapter::kMda, 3},    {Adapter::kCga, 7},
               {Adapter::kVga, 0x13},  {Adapter::kVga, 0x0A}, {Adapter::kHercules, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    TestMachine m(video_test::WithAdapter(c.adapter));
    const std::uint8_t before = platform::BiosVideoMode();
    const bool mono = before == 7;
    // The marker proves that a refused mode set leaves the memory alone too. Adapters that start
    // in mode 7 keep their text in the monochrome window, hence `mono`.
    platform::TextVideoMemory(mono)[0] = 'X';
    platform::BiosSetVideoMode(c.mode);
    EXPECT_EQ(platform::BiosVideoMode(), before);
    EXPECT_EQ(platform::TextVideoMemory(mono)[0], 'X');
  }
}

TEST(VideoBios, ModeSetsGoToTheActiveAdapterOnly) {
  platform::MachineConfig config = video_test::WithAdapter(Adapter::kVga);
  config.has_second_adapter = true;
  config.second_adapter = Adapter::kMda;
  config.second_adapter_active = true;
  TestMachine m(config);
  platform::BiosSetVideoMode(0x12);  // the MDA has no graphics
  EXPECT_EQ(platform::BiosVideoMode(), 7);
  // FFh means the graphics window is not decoded, as it would be had mode 0x12 reached the VGA.
  EXPECT_EQ(platform::VgaReadByte(0), 0xFF);  // the VGA stays in its text mode
  EXPECT_TRUE(CrtcAnswers(0x3D4));
}

}  // namespace
