/*
 * Checks video adapter detection on simulated machines: which adapter and display it records as
 * primary and secondary, how long it waits and which ports it touches. MachineSetup describes a
 * machine and ConfigFor turns it into a configuration; a MachineScope then stands over that
 * machine while the free detection functions run. Results are read from the global Detection
 * record, which outlives a single test, so tests that call a lower step directly set both of its
 * entries first. Whole detection runs come first, then the lookup tables, the ordering of the two
 * records and the port probes. The port tests compare the machine's event log, switched on just
 * before the code under test.
 */
#include "screen/detection.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/video/video.h"
#include "support/error_registry.h"

namespace vantrel {

// How gtest shows a record: (adapter, display). Beside the record, where gtest looks for it.
static void PrintTo(const VideoSubsystem& v, std::ostream* os) {
  *os << "(" << int{v.adapter} << ", " << int{v.display} << ")";
}

}  // namespace vantrel

namespace {

using namespace vantrel;
using platform::Adapter;

// Filled by position in the cases below, so a case that changes ega_switches has to spell out the
// three defaults before it. The default setting 9 gives display 3 in the switch table further
// down, and the plain EGA case expects an enhanced colour display from it.
struct MachineSetup {
  const char* name;
  Adapter adapter;
  bool second = false;
  Adapter second_adapter = Adapter::kMda;
  bool second_active = false;
  std::uint8_t ega_switches = 9;
};

struct DetectionCase {
  MachineSetup setup;
  VideoSubsystem primary;
  VideoSubsystem secondary;
  int crtc_probes;  // each waits 100 ms on the machine's clock
};

platform::MachineConfig ConfigFor(const MachineSetup& s) {
  platform::MachineConfig config;
  // Elapsed time is compared for equality, 100 ms for each probe, which a clock running with the
  // host could overshoot.
  config.virtual_clock = true;
  config.adapter = s.adapter;
  // This flag says whether a second card exists; the fields after it are copied even when it is
  // false, so a single-card setup still carries kMda there.
  config.has_second_adapter = s.second;
  config.second_adapter = s.second_adapter;
  config.second_adapter_active = s.second_active;
  config.ega_switches = s.ega_switches;
  return config;
}

// Found by gtest through the parameter's namespace; without it a failing case would be shown as
// raw bytes instead of by its name.
void PrintTo(const DetectionCase& c, std::ostream* os) {
  *os << c.setup.name;
}

class DetectOnMachine : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectOnMachine, FindsTheAdaptersAndPutsTheActiveOneFirst) {
  const DetectionCase& c = GetParam();
  platform::Machine machine(ConfigFor(c.setup));
  // InitDetection takes no machine, so the scope has to stand before it is called. Declared after
  // the machine, it also ends before the machine is destroyed.
  platform::MachineScope scope(machine);
  InitErrorRegistry();
  InitDetection();
  EXPECT_EQ(Detection.PrimaryVideo, c.primary);
  EXPECT_EQ(Detection.SecondaryVideo, c.secondary);
  // The reading is absolute, not a difference, so nothing but detection may have advanced the
  // clock: a lone CGA, with 2 probes, must leave it at exactly 200.
  EXPECT_EQ(machine.clock().NowMs(), 100u * c.crtc_probes);
  EXPECT_FALSE(ErrorPending());
}

// The empty record, equal to the `{}` that other tests assign to Detection before a step runs.
constexpr VideoSubsystem kNone{0, 0};
constexpr VideoSubsystem kVgaColor{kAdapterVga, kDisplayAnalogColor};
constexpr VideoSubsystem kMcgaColor{kAdapterMcga, kDisplayAnalogColor};
constexpr VideoSubsystem kEgaColor{kAdapterEga, kDisplayEnhancedColor};
constexpr VideoSubsystem kEgaMono{kAdapterEga, kDisplayMonoTtl};
constexpr VideoSubsystem kCga{kAdapterCga, kDisplayColorTtl};
constexpr VideoSubsystem kMda{kAdapterMda, kDisplayMonoTtl};
constexpr VideoSubsystem kHercules{kAdapterHercules, kDisplayMonoTtl};

// The last number of a case counts the CRT controller probes: 0 for a VGA or MCGA alone, 1 for an
// EGA or for a VGA beside a monochrome card, 2 for the rest. Switch setting 4 turns the EGA's
// display monochrome, and 14 leaves it with none while the adapter is still recorded. The lambda
// makes the setup's name part of the test name, so names must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Adapters, DetectOnMachine,
    ::testing::Values(
        DetectionCase{{"vga", Adapter::kVga}, kVgaColor, kNone, 0},
        DetectionCase{{"mcga", Adapter::kMcga}, kMcgaColor, kNone, 0},
        DetectionCase{{"ega", Adapter::kEga}, kEgaColor, kNone, 1},
        DetectionCase{{"ega_mono_switches", Adapter::kEga, false, Adapter::kMda, false, 4},
                      kEgaMono,
                      kNone,
                      1},
        DetectionCase{{"ega_unknown_switches", Adapter::kEga, false, Adapter::kMda, false, 14},
                      {kAdapterEga, kDisplayNone},
                      kNone,
                      1},
        DetectionCase{{"cga", Adapter::kCga}, kCga, kNone, 2},
        DetectionCase{{"mda", Adapter::kMda}, kMda, kNone, 2},
        DetectionCase{{"hercules", Adapter::kHercules}, kHercules, kNone, 2},
        // A VGA with a monochrome card beside it: the BIOS names the MDA, ProbeMono decides.
        DetectionCase{{"vga_mda", Adapter::kVga, true, Adapter::kMda}, kVgaColor, kMda, 1},
        DetectionCase{
            {"vga_hercules", Adapter::kVga, true, Adapter::kHercules}, kVgaColor, kHercules, 1},
        // The monochrome card active: it is primary, the VGA stays second (no swap with a VGA).
        DetectionCase{
            {"vga_mda_active", Adapter::kVga, true, Adapter::kMda, true}, kMda, kVgaColor, 1},
        DetectionCase{{"vga_hercules_active", Adapter::kVga, true, Adapter::kHercules, true},
                      kHercules,
                      kVgaColor,
                      1},
        // Without a display combination function the probes and the video mode decide.
        DetectionCase{{"ega_mda", Adapter::kEga, true, Adapter::kMda}, kEgaColor, kMda, 1},
        DetectionCase{
            {"ega_mda_active", Adapter::kEga, true, Adapter::kMda, true}, kMda, kEgaColor, 1},
        DetectionCase{{"cga_mda", Adapter::kCga, true, Adapter::kMda}, kCga, kMda, 2},
        DetectionCase{{"cga_mda_active", Adapter::kCga, true, Adapter::kMda, true}, kMda, kCga, 2},
        DetectionCase{{"cga_hercules_active", Adapter::kCga, true, Adapter::kHercules, true},
                      kHercules,
                      kCga,
                      2}),
    [](const auto& info) { return std::string(info.param.setup.name); });

// The machines the cases above stand on answer the display combination call as the cases
// assume: a VGA alone (8, 0), a VGA with a monochrome card (8, 1), the card active (1, 8).
TEST(DisplayCombinationCall, BiosAnswersAreTheCombinationsTheCasesNeed) {
  struct Row {
    MachineSetup setup;
    bool supported;
    std::uint8_t active, alternate;
  };
  const Row rows[] = {
      {{"vga", Adapter::kVga}, true, 8, 0},
      {{"vga_mda", Adapter::kVga, true, Adapter::kMda}, true, 8, 1},
      {{"vga_mda_active", Adapter::kVga, true, Adapter::kMda, true}, true, 1, 8},
      {{"ega", Adapter::kEga}, false, 0, 0},
  };
  for (const Row& r : rows) {
    platform::Machine machine(ConfigFor(r.setup));
    platform::MachineScope scope(machine);
    const platform::DisplayCombination dcc = platform::BiosDisplayCombination();
    EXPECT_EQ(dcc.supported, r.supported) << r.setup.name;
    // Without the call there is no combination to compare, so the zeros in the EGA row are
    // fillers.
    if (!r.supported) continue;
    EXPECT_EQ(dcc.active, r.active) << r.setup.name;
    EXPECT_EQ(dcc.alternate, r.alternate) << r.setup.name;
  }
}

TEST(DisplayCombinationTable, MapsEveryCodeAndTreatsUnknownCodesAsNone) {
  struct Row {
    std::uint8_t code;
    VideoSubsystem expected;
  };
  // Codes 3, 6, 9 and 13 name no adapter and must give the empty record, as must values far beyond
  // the table. The pair (8, 1) from the test above reads here as a colour VGA with an MDA.
  const Row rows[] = {
      {0, kNone},
      {1, kMda},
      {2, kCga},
      {3, kNone},
      {4, kEgaColor},
      {5, kEgaMono},
      {6, kNone},
      {7, {kAdapterVga, kDisplayAnalogMono}},
      {8, kVgaColor},
      {9, kNone},
      {10, {kAdapterMcga, kDisplayEnhancedColor}},
      {11, {kAdapterMcga, kDisplayAnalogMono}},
      {12, kMcgaColor},
      {13, kNone},
      {0x7F, kNone},
      {0xFF, kNone},
  };
  for (const Row& r : rows) EXPECT_EQ(DccSubsystem(r.code), r.expected) << int{r.code};
}

TEST(EgaSwitchTable, MapsEachSwitchPairAndTreatsUnknownSettingsAsNoDisplay) {
  // Indexed by switch setting; neighbours 2k and 2k+1 share a display. Settings 8 and 9 both give
  // 3, 4 and 5 give 1, and 12 to 15 give 0, no display.
  const DisplayType expected[16] = {2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 0, 0, 0, 0};
  for (int s = 0; s < 16; ++s)
    EXPECT_EQ(EgaDisplay(static_cast<std::uint8_t>(s)), expected[s]) << s;
  EXPECT_EQ(EgaDisplay(0xFF), kDisplayNone);
}

TEST(RecordVideo, FillsThePrimaryFirstThenOverwritesTheSecondary) {
  // Both entries are emptied because an earlier test may have left its adapters here, and the
  // first call must find the primary free.
  Detection.PrimaryVideo = {};
  Detection.SecondaryVideo = {};
  RecordVideo(2, 2);
  EXPECT_EQ(Detection.PrimaryVideo, kCga);
  EXPECT_EQ(Detection.SecondaryVideo, kNone);
  RecordVideo(1, 1);
  // The primary is already (2, 2) and the secondary (1, 1); a third record replaces the secondary,
  // so the MDA is lost and the CGA stays first.
  RecordVideo(0x80, 1);
  EXPECT_EQ(Detection.PrimaryVideo, kCga);
  EXPECT_EQ(Detection.SecondaryVideo, kHercules);
}

// OrderByActive on hand-set records, against the machine's current video mode.
TEST(OrderByActive, SwapsOnlyWhenTheMonochromeModeDisagreesWithThePrimary) {
  struct Row {
    const char* name;
    VideoSubsystem primary, secondary;
    std::uint8_t mode;
    bool swapped;
  };
  // Mode 7 is the monochrome text mode. Whether the primary counts as monochrome depends on its
  // display, not its adapter: an EGA with a monochrome display in mode 3 is swapped. A VGA or MCGA
  // in the pair stops the swap, and so does an empty secondary, which would otherwise become
  // primary.
  const Row rows[] = {
      {"colour first, mode 7", kCga, kMda, 7, true},
      {"colour first, mode 3", kCga, kMda, 3, false},
      {"mono first, mode 7", kMda, kEgaColor, 7, false},
      {"mono first, mode 3", kMda, kEgaColor, 3, true},
      {"mono EGA first, mode 3", kEgaMono, kCga, 3, true},
      {"VGA present, mode 7", kCga, kVgaColor, 7, false},
      {"MCGA present, mode 3", kMda, kMcgaColor, 3, false},
      {"no secondary, mode 7", kCga, kNone, 7, false},
  };
  for (const Row& r : rows) {
    platform::MachineConfig config;
    config.virtual_clock = true;
    // The machine is a VGA in every row, whatever the records say: it is there to hold the video
    // mode, and the records are set by hand.
    config.adapter = Adapter::kVga;
    platform::Machine machine(config);
    platform::MachineScope scope(machine);
    // The mode must be set before OrderByActive, which weighs the records against it.
    platform::BiosSetVideoMode(r.mode);
    Detection.PrimaryVideo = r.primary;
    Detection.SecondaryVideo = r.secondary;
    OrderByActive();
    EXPECT_EQ(Detection.PrimaryVideo, r.swapped ? r.secondary : r.primary) << r.name;
    EXPECT_EQ(Detection.SecondaryVideo, r.swapped ? r.primary : r.secondary) << r.name;
  }
}

// The probe of a CRT controller puts the cursor location register back as it found it.
TEST(ProbeCrtc, AnswersWhereAControllerIsAndRestoresTheRegister) {
  struct Row {
    Adapter adapter;
    std::uint16_t port;
    bool present;
  };
  // 3D4h is the colour controller's index port and 3B4h the monochrome one's; the data port is the
  // next address up. The CGA and the MDA are each tried at the other's port too, where no
  // controller may be found.
  const Row rows[] = {
      {Adapter::kCga, 0x3D4, true}, {Adapter::kCga, 0x3B4, false},
      {Adapter::kMda, 0x3B4, true}, {Adapter::kMda, 0x3D4, false},
      {Adapter::kEga, 0x3D4, true}, {Adapter::kHercules, 0x3B4, true},
  };
  for (const Row& r : rows) {
    platform::MachineConfig config;
    config.virtual_clock = true;
    config.adapter = r.adapter;
    platform::Machine machine(config);
    platform::MachineScope scope(machine);
    InitErrorRegistry();
    const auto data = static_cast<std::uint16_t>(r.port + 1);
    // The index port chooses which register the data port reaches, so register 0Fh is selected
    // before the value is read.
    platform::PortOut(r.port, 0x0F);
    const std::uint8_t before = platform::PortIn(data);
    const std::uint64_t start = machine.clock().NowMs();
    EXPECT_EQ(ProbeCrtc(r.port), r.present) << r.port;
    // The value written must have had time to show.
    EXPECT_EQ(machine.clock().NowMs() - start, 100u);
    // Selected afresh, so that the comparison does not depend on which index the probe left
    // behind.
    platform::PortOut(r.port, 0x0F);
    EXPECT_EQ(platform::PortIn(data), before) << r.port;
  }
}

using Kind = platform::VideoEvent::Kind;

// Keeps the port reads and writes in their logged order and drops other kinds of event, so that a
// test can compare the accesses as one exact list.
std::vector<platform::VideoEvent> PortEvents(const platform::Video& video) {
  std::vector<platform::VideoEvent> ports;
  for (const platform::VideoEvent& e : video.events())
    if (e.kind == Kind::kPortIn || e.kind == Kind::kPortOut) ports.push_back(e);
  return ports;
}

// With a VGA the BIOS answer is taken as it stands: no CRT controller or status port is read.
TEST(DetectVideo, AVgaAloneTouchesNoPort) {
  platform::Machine machine(ConfigFor({"vga", Adapter::kVga}));
  platform::MachineScope scope(machine);
  InitErrorRegistry();
  machine.video().EnableEventLog(true);
  InitDetection();
  EXPECT_TRUE(PortEvents(machine.video()).empty());
}

// Select the cursor location low register, keep its value, write 66h, read it again and put
// the kept value back: exactly these five accesses, whether or not a controller answers.
TEST(ProbeCrtc, SelectsKeepsWritesReadsAndWritesBackInThatOrder) {
  struct Row {
    Adapter adapter;
    std::uint16_t port;
    std::uint8_t kept, seen;
  };
  // On a CGA nothing answers at 3B4h: both reads give FFh instead of the 66h written, and FFh is
  // still written back. Where a controller answers, the second read shows 66h and the kept 00h is
  // restored.
  const Row rows[] = {{Adapter::kCga, 0x3D4, 0x00, 0x66},
                      {Adapter::kMda, 0x3B4, 0x00, 0x66},
                      {Adapter::kCga, 0x3B4, 0xFF, 0xFF}};
  for (const Row& r : rows) {
    platform::Machine machine(ConfigFor({"probe", r.adapter}));
    platform::MachineScope scope(machine);
    InitErrorRegistry();
    machine.video().EnableEventLog(true);
    ProbeCrtc(r.port);
    const auto data = static_cast<std::uint16_t>(r.port + 1);
    const std::vector<platform::VideoEvent> expected = {{Kind::kPortOut, r.port, 0x0F},
                                                        {Kind::kPortIn, data, r.kept},
                                                        {Kind::kPortOut, data, 0x66},
                                                        {Kind::kPortIn, data, r.seen},
                                                        {Kind::kPortOut, data, r.kept}};
    EXPECT_EQ(PortEvents(machine.video()), expected) << r.port;
  }
}

// An MDA's status bit 7 never moves: all 32768 further reads are made before it counts as an
// MDA. A Hercules card's does, and one more read gives its id in bits 4 to 6.
TEST(ProbeMono, WaitsForTheRetraceBitAndReadsTheHerculesId) {
  struct Row {
    const char* name;
    Adapter adapter;
    std::uint8_t hercules_id;
    VideoSubsystem found;
    int status_reads;
  };
  // An MDA costs the first status read plus 32768 more, 32769 in all. A Hercules takes 3: the
  // first, one that shows the bit changed, and one for the id. Id 0 is the plain card and 1 the
  // Plus; 5 and 3 are both recorded as InColor, with an enhanced colour display instead of a
  // monochrome one.
  const Row rows[] = {
      {"mda", Adapter::kMda, 0, kMda, 1 + 32768},
      {"hercules", Adapter::kHercules, 0, kHercules, 3},
      {"hercules plus", Adapter::kHercules, 1, {kAdapterHerculesPlus, kDisplayMonoTtl}, 3},
      {"incolor", Adapter::kHercules, 5, {kAdapterHerculesInColor, kDisplayEnhancedColor}, 3},
      {"other id", Adapter::kHercules, 3, {kAdapterHerculesInColor, kDisplayEnhancedColor}, 3},
  };
  for (const Row& r : rows) {
    platform::Machine machine(ConfigFor({r.name, r.adapter}));
    platform::MachineScope scope(machine);
    InitErrorRegistry();
    // MachineSetup has no field for the id, so it is set on the card itself, before the probe
    // reads it from the status port.
    machine.video().AdapterAtPorts(0x3B0)->hercules_id = r.hercules_id;
    // With both entries empty the card found must land in the primary; an adapter left from an
    // earlier row would already occupy it.
    Detection.PrimaryVideo = {};
    Detection.SecondaryVideo = {};
    machine.video().EnableEventLog(true);
    ProbeMono();
    EXPECT_EQ(Detection.PrimaryVideo, r.found) << r.name;
    EXPECT_EQ(Detection.SecondaryVideo, kNone) << r.name;
    int status_reads = 0;
    // Just reads of the status port 3BAh count here; other port accesses in the log are passed
    // over.
    for (const platform::VideoEvent& e : PortEvents(machine.video()))
      if (e.kind == Kind::kPortIn && e.address == 0x3BA) ++status_reads;
    EXPECT_EQ(status_reads, r.status_reads) << r.name;
  }
}

}  // namespace
