// Display adapter detection: which video subsystems the PC has and which one is active. The
// video BIOS is asked first; older adapters are found by probing their ports.
#pragma once

#include <cstdint>

namespace vantrel {

using AdapterType = std::uint8_t;
using DisplayType = std::uint8_t;

inline constexpr AdapterType kAdapterNone = 0;
inline constexpr AdapterType kAdapterMda = 1;
inline constexpr AdapterType kAdapterCga = 2;
inline constexpr AdapterType kAdapterEga = 3;
inline constexpr AdapterType kAdapterMcga = 4;
inline constexpr AdapterType kAdapterVga = 5;
inline constexpr AdapterType kAdapterHercules = 0x80;
inline constexpr AdapterType kAdapterHerculesPlus = 0x81;
inline constexpr AdapterType kAdapterHerculesInColor = 0x82;

inline constexpr DisplayType kDisplayNone = 0;
inline constexpr DisplayType kDisplayMonoTtl = 1;
inline constexpr DisplayType kDisplayColorTtl = 2;
inline constexpr DisplayType kDisplayEnhancedColor = 3;
inline constexpr DisplayType kDisplayAnalogMono = 4;
inline constexpr DisplayType kDisplayAnalogColor = 5;

struct VideoSubsystem {
  AdapterType adapter = kAdapterNone;
  DisplayType display = kDisplayNone;

  friend constexpr bool operator==(const VideoSubsystem&, const VideoSubsystem&) = default;
};

// True while that probe is still to be run.
struct VideoProbeFlags {
  bool Ega = true;
  bool Cga = true;
  bool Mono = true;
};

struct DetectionRecord {
  // The active subsystem and the other one; (0, 0) until detection, and (0, 0) where none.
  VideoSubsystem PrimaryVideo;
  VideoSubsystem SecondaryVideo;
  VideoProbeFlags VideoProbes;
};
extern DetectionRecord Detection;

// Display combination code (0..12) to subsystem; larger codes (0xFF: unknown) give (0, 0).
inline constexpr int kDccTableSize = 13;
extern const VideoSubsystem DccTable[kDccTableSize];
VideoSubsystem DccSubsystem(std::uint8_t code);

// EGA configuration switch setting div 2 (0..5) to the display attached; larger halves,
// which no EGA reports, give kDisplayNone.
inline constexpr int kEgaSwitchDisplaySize = 6;
extern const DisplayType EgaSwitchDisplay[kEgaSwitchDisplaySize];
DisplayType EgaDisplay(std::uint8_t switches);

void DetectVideo();
// Stores the pair in PrimaryVideo while that is empty, else in SecondaryVideo.
void RecordVideo(AdapterType adapter, DisplayType display);
void ProbeDisplayCombination();
void ProbeEga();
void ProbeCga();
void ProbeMono();
// Whether a CRT controller answers at that index port; the register is put back as it was.
bool ProbeCrtc(std::uint16_t index_port);
// Makes the active subsystem the primary one.
void OrderByActive();

// Unit initialiser.
// The record back to its start values.
void ResetDetection();
void InitDetection();

}  // namespace vantrel
