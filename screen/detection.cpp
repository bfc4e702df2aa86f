/*
 * Works out which display adapters are fitted and which one is active, leaving the result in the
 * global Detection record. The BIOS is asked for its display combination first, and its answer
 * clears the flags of probes that are no longer needed; the EGA query and the port probes then add
 * what they find through RecordVideo. The steps share Detection, so they depend on the order
 * DetectVideo runs them in, with OrderByActive last.
 */
#include "screen/detection.h"

#include "platform/hardware.h"
#include "platform/services.h"
#include "support/error_registry.h"
#include "support/sound.h"

namespace vantrel {

DetectionRecord Detection;

// The index is the BIOS code itself, so the position of an entry matters: code 7 is a VGA with an
// analog monochrome display, code 8 one with a colour display.
const VideoSubsystem DccTable[kDccTableSize] = {
    {kAdapterNone, kDisplayNone},          {kAdapterMda, kDisplayMonoTtl},
    {kAdapterCga, kDisplayColorTtl},       {kAdapterNone, kDisplayNone},
    {kAdapterEga, kDisplayEnhancedColor},  {kAdapterEga, kDisplayMonoTtl},
    {kAdapterNone, kDisplayNone},          {kAdapterVga, kDisplayAnalogMono},
    {kAdapterVga, kDisplayAnalogColor},    {kAdapterNone, kDisplayNone},
    {kAdapterMcga, kDisplayEnhancedColor}, {kAdapterMcga, kDisplayAnalogMono},
    {kAdapterMcga, kDisplayAnalogColor},
};

const DisplayType EgaSwitchDisplay[kEgaSwitchDisplaySize] = {
    kDisplayColorTtl, kDisplayEnhancedColor, kDisplayMonoTtl,
    kDisplayColorTtl, kDisplayEnhancedColor, kDisplayMonoTtl,
};

namespace {

constexpr std::uint8_t kProbeValue = 0x66;
constexpr int kRetraceReads = 32768;

}  // namespace

VideoSubsystem DccSubsystem(std::uint8_t code) {
  if (code >= kDccTableSize) return VideoSubsystem{};
  return DccTable[code];
}

// Setting 9 halves to 4, an enhanced colour display; setting 12 halves to 6, just past the table,
// and gives kDisplayNone.
DisplayType EgaDisplay(std::uint8_t switches) {
  const int half = switches / 2;
  if (half >= kEgaSwitchDisplaySize) return kDisplayNone;
  return EgaSwitchDisplay[half];
}

// Only two slots exist: a third adapter recorded would replace the second.
void RecordVideo(AdapterType adapter, DisplayType display) {
  if (Detection.PrimaryVideo.adapter == kAdapterNone)
    Detection.PrimaryVideo = {adapter, display};
  else
    Detection.SecondaryVideo = {adapter, display};
}

void ProbeDisplayCombination() {
  const platform::DisplayCombination dcc = platform::BiosDisplayCombination();
  if (!dcc.supported) return;
  // An MDA stored here has its slot emptied again below, so that RecordVideo can put the card
  // ProbeMono finds back into the same slot.
  Detection.PrimaryVideo = DccSubsystem(dcc.active);
  Detection.SecondaryVideo = DccSubsystem(dcc.alternate);
  // The BIOS answer already covers these two; probing them as well could record the same adapter
  // twice.
  Detection.VideoProbes.Ega = false;
  Detection.VideoProbes.Cga = false;
  // A reported MDA is left to ProbeMono, which tells it from the Hercules cards.
  if (Detection.PrimaryVideo.adapter == kAdapterMda)
    Detection.PrimaryVideo = VideoSubsystem{};
  else if (Detection.SecondaryVideo.adapter == kAdapterMda)
    Detection.SecondaryVideo = VideoSubsystem{};
  else
    Detection.VideoProbes.Mono = false;
}

void ProbeEga() {
  const platform::EgaInfo info = platform::BiosEgaInfo();
  if (!info.present) return;
  const DisplayType display = EgaDisplay(info.switches);
  RecordVideo(kAdapterEga, display);
  // A monochrome EGA occupies the monochrome ports, a colour one the colour ports.
  if (display == kDisplayMonoTtl)
    Detection.VideoProbes.Mono = false;
  else
    Detection.VideoProbes.Cga = false;
}

// Writes a test value to the cursor-low register and reads it back after 100 ms; the value
// survives only where a controller holds it. The data port is the one after the index port.
bool ProbeCrtc(std::uint16_t index_port) {
  const auto data_port = static_cast<std::uint16_t>(index_port + 1);
  platform::PortOut(index_port, hardware::kCrtcCursorLow);
  const std::uint8_t kept = platform::PortIn(data_port);
  platform::PortOut(data_port, kProbeValue);
  sound::DelayMs(100);
  const std::uint8_t seen = platform::PortIn(data_port);
  platform::PortOut(data_port, kept);
  return seen == kProbeValue;
}

void ProbeCga() {
  if (ProbeCrtc(hardware::kColorCrtcIndex)) RecordVideo(kAdapterCga, kDisplayColorTtl);
}

void ProbeMono() {
  if (!ProbeCrtc(hardware::kMonoCrtcIndex)) return;
  // An MDA has no vertical retrace bit; a Hercules card toggles bit 7 of its status port.
  const std::uint8_t first =
      platform::PortIn(hardware::kMonoStatus) & hardware::kStatusHerculesSync;
  bool toggled = false;
  // Stops at the first change, so only a card whose bit stays still costs all 32768 reads.
  for (int i = 0; i < kRetraceReads && !toggled; ++i)
    toggled = (platform::PortIn(hardware::kMonoStatus) & hardware::kStatusHerculesSync) != first;
  if (!toggled) {
    RecordVideo(kAdapterMda, kDisplayMonoTtl);
    return;
  }
  const int id =
      (platform::PortIn(hardware::kMonoStatus) >> hardware::kStatusHerculesIdShift) & 0x07;
  if (id == 0)
    RecordVideo(kAdapterHercules, kDisplayMonoTtl);
  else if (id == 1)
    RecordVideo(kAdapterHerculesPlus, kDisplayMonoTtl);
  else
    RecordVideo(kAdapterHerculesInColor, kDisplayEnhancedColor);
}

void OrderByActive() {
  if (Detection.SecondaryVideo.adapter == kAdapterNone) return;
  // With an MCGA or a VGA the BIOS answer already said which one is active.
  for (const VideoSubsystem& v : {Detection.PrimaryVideo, Detection.SecondaryVideo})
    if (v.adapter == kAdapterMcga || v.adapter == kAdapterVga) return;
  // The low three bits are all set in modes 7 and 15, both monochrome. In mode 3 with an MDA as
  // primary, mono_mode is false and mono_primary true, so the two are swapped.
  const bool mono_mode = (platform::BiosVideoMode() & 7) == 7;
  const bool mono_primary = Detection.PrimaryVideo.display == kDisplayMonoTtl;
  if (mono_mode != mono_primary) {
    const VideoSubsystem t = Detection.PrimaryVideo;
    Detection.PrimaryVideo = Detection.SecondaryVideo;
    Detection.SecondaryVideo = t;
  }
}

void DetectVideo() {
  Detection.PrimaryVideo = VideoSubsystem{};
  Detection.SecondaryVideo = VideoSubsystem{};
  Detection.VideoProbes = VideoProbeFlags{};
  ProbeDisplayCombination();
  // Each flag is tested only when its turn comes, because the steps before it may have cleared it.
  if (Detection.VideoProbes.Ega) ProbeEga();
  if (Detection.VideoProbes.Cga) ProbeCga();
  if (Detection.VideoProbes.Mono) ProbeMono();
  OrderByActive();
}

void ResetDetection() {
  Detection = {};
}

void InitDetection() {
  ClearErrorState();
  SetErrorBox(true);
  DetectVideo();
}

}  // namespace vantrel
