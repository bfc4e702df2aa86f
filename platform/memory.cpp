#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/hardware.h"
#include "platform/machine.h"

namespace platform {

namespace {

// Where the machine's own texts and tables live.
constexpr std::uint32_t kBiosDataArea = 0x400;
constexpr std::uint32_t kEnvironmentSegment = 0x0800;
constexpr std::uint32_t kVideoRom = 0xC0000;
constexpr std::uint32_t kSystemRom = 0xF0000;
constexpr std::uint16_t kDummyHandlerOffset = 0xFF53;  // an IRET in the system ROM
constexpr std::uint16_t kVideoEntryOffset = 0x0100;    // INT 10h entry in the video ROM

constexpr std::string_view kVideoRomId = "TOLVERN EMULATED VGA BIOS 1.0";
constexpr std::string_view kSystemRomId = "TOLVERN EMULATED PC BIOS 1.0";
constexpr std::string_view kSystemRomCopyright = "(C) TOLVERN DEVELOPERS";
constexpr std::string_view kBiosDate = "12/01/26";

void PutText(std::uint8_t* mem, std::uint32_t at, std::string_view text) {
  std::memcpy(mem + at, text.data(), text.size());
}

bool HasVideoRom(Adapter adapter) {
  return adapter == Adapter::kVga || adapter == Adapter::kEga || adapter == Adapter::kMcga;
}

void FillInterruptVectors(Memory& m, Adapter adapter) {
  for (std::uint32_t v = 0; v < 256; ++v) {
    m.PokeWord(v * 4, kDummyHandlerOffset);
    m.PokeWord(v * 4 + 2, 0xF000);
  }
  if (HasVideoRom(adapter)) {
    m.PokeWord(0x10 * 4, kVideoEntryOffset);
    m.PokeWord(0x10 * 4 + 2, 0xC000);
  }
}

void FillBiosDataArea(Memory& m, Adapter adapter) {
  const bool mono = adapter == Adapter::kMda || adapter == Adapter::kHercules;
  m.PokeWord(kBiosDataArea + 0x10, mono ? 0x0032 : 0x0022);  // equipment: FPU, initial video
  m.PokeWord(kBiosDataArea + 0x13, 640);                     // conventional memory in KiB
  // Power-on text mode: 3 on colour adapters, 7 on monochrome ones (the video device keeps
  // these up to date from then on).
  m.Poke(kBiosDataArea + 0x49, mono ? 7 : 3);
  m.PokeWord(kBiosDataArea + 0x4A, 80);
  m.PokeWord(kBiosDataArea + 0x4C, 4096);
  m.PokeWord(kBiosDataArea + 0x63, mono ? hardware::kMonoCrtcIndex : hardware::kColorCrtcIndex);
  m.Poke(kBiosDataArea + 0x84, 24);
  m.Poke(kBiosDataArea + 0x85, 16);
  // An empty keyboard buffer at 0040:001E..003D.
  m.PokeWord(kBiosDataArea + 0x1A, 0x1E);
  m.PokeWord(kBiosDataArea + 0x1C, 0x1E);
  m.PokeWord(kBiosDataArea + 0x80, 0x1E);
  m.PokeWord(kBiosDataArea + 0x82, 0x3E);
}

void FillEnvironment(std::uint8_t* mem, const std::string& program_path) {
  std::uint32_t at = kEnvironmentSegment * 16;
  for (std::string_view var : {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\", "PROMPT=$P$G"}) {
    PutText(mem, at, var);
    at += static_cast<std::uint32_t>(var.size()) + 1;
  }
  at += 1;      // the empty string that ends the variables
  mem[at] = 1;  // one string follows: the program's path
  at += 2;
  PutText(mem, at, program_path.substr(0, 127));
}

void FillVideoRom(std::uint8_t* mem) {
  mem[kVideoRom] = 0x55;
  mem[kVideoRom + 1] = 0xAA;
  mem[kVideoRom + 2] = 0x40;              // 64 blocks of 512 bytes
  PutText(mem, kVideoRom + 0x1E, "IBM");  // where programs look for a compatible video BIOS
  PutText(mem, kVideoRom + 0x30, kVideoRomId);
  mem[kVideoRom + kVideoEntryOffset] = 0xCF;  // IRET: the services are the emulator's
}

void FillSystemRom(std::uint8_t* mem) {
  PutText(mem, kSystemRom + 0xE000, kSystemRomId);
  PutText(mem, kSystemRom + 0xE040, kSystemRomCopyright);
  mem[kSystemRom + kDummyHandlerOffset] = 0xCF;                      // IRET
  const std::uint8_t reset_jump[] = {0xEA, 0x5B, 0xE0, 0x00, 0xF0};  // JMP F000:E05B
  std::memcpy(mem + kSystemRom + 0xFFF0, reset_jump, sizeof reset_jump);
  PutText(mem, kSystemRom + 0xFFF5, kBiosDate);
  mem[kSystemRom + 0xFFFE] = 0xFC;  // model byte: AT class
}

}  // namespace

Memory::Memory(const MachineConfig& config)
    : live_(std::make_unique<std::array<std::uint8_t, kMemorySize>>()) {
  live_->fill(0);
  FillInterruptVectors(*this, config.adapter);
  FillBiosDataArea(*this, config.adapter);
  FillEnvironment(live(), config.program_path);
  if (HasVideoRom(config.adapter)) FillVideoRom(live());
  FillSystemRom(live());
  if (!config.memory_image.empty()) {
    image_ = config.memory_image;
    image_.resize(kMemorySize, 0);
  }
}

std::uint16_t Memory::PeekWord(std::uint32_t linear) const {
  return static_cast<std::uint16_t>(Peek(linear) | (Peek(linear + 1) << 8));
}

void Memory::PokeWord(std::uint32_t linear, std::uint16_t value) {
  Poke(linear, static_cast<std::uint8_t>(value & 0xFF));
  Poke(linear + 1, static_cast<std::uint8_t>(value >> 8));
}

}  // namespace platform
