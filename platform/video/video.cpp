/*
 * Sets up the display adapters and routes port accesses to them. The constructor creates one or
 * two adapters, gives the graphics planes to the first one with a graphics controller, and applies
 * the power-on modes. PortIn and PortOut send the CRT controller and status ports to the adapter
 * found by AdapterAtPorts, and the sequencer and graphics controller ports to the one shared
 * planes_. TextMemory points straight into the machine's memory.
 */
#include "platform/video/video.h"

#include "platform/hardware.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace platform {

namespace {
constexpr std::uint32_t kMonoTextMemory = 0xB0000;
constexpr std::uint32_t kColorTextMemory = 0xB8000;
}  // namespace

Video::Video(Memory& memory, const MachineConfig& config)
    : memory_(memory), ega_switches_(config.ega_switches), console_(*this) {
  adapters_.emplace_back(config.adapter, config.ega_switches);
  if (config.has_second_adapter) {
    adapters_.emplace_back(config.second_adapter, config.ega_switches);
    if (config.second_adapter_active) active_ = 1;
  }
  // The first VGA or EGA holds the machine's graphics planes.
  for (DisplayAdapter& adapter : adapters_) {
    if (adapter.HasGraphicsController()) {
      // Stopping here leaves at most one owner, as there is only one set of planes.
      adapter.owns_planes = true;
      break;
    }
  }
  bool any_planes = false;
  for (const DisplayAdapter& adapter : adapters_) any_planes = any_planes || adapter.owns_planes;
  // Without an owner the window at A000h is never decoded: reads give FFh and writes change
  // nothing.
  planes_.set_present(any_planes);

  // Power-on: every adapter's BIOS sets its starting mode; the active one's fills the data area.
  for (std::size_t i = 0; i < adapters_.size(); ++i) {
    // The active adapter is skipped here and set after the loop, whatever its index.
    if (i != active_) ApplyMode(adapters_[i], adapters_[i].PowerOnMode(), true, false);
  }
  ApplyMode(active(), active().PowerOnMode(), true, true);
  // Follows the mode setting, so that the window covers the screen the active adapter starts with.
  console_.set_window(
      {1, 1, static_cast<std::uint8_t>(columns()), static_cast<std::uint8_t>(rows())});
}

Video::~Video() = default;

std::uint8_t* Video::TextMemory(bool monochrome) {
  return memory_.live() + (monochrome ? kMonoTextMemory : kColorTextMemory);
}

const std::uint8_t* Video::TextMemory(bool monochrome) const {
  // The cast only makes live() callable from a const method; the caller still gets a pointer to
  // const.
  return const_cast<Memory&>(memory_).live() + (monochrome ? kMonoTextMemory : kColorTextMemory);
}

std::uint8_t Video::AdapterPortIn(std::uint16_t port) {
  // Port 3D4h splits into base 3D0h, which picks the adapter, and offset 4, which picks the
  // register.
  DisplayAdapter* a = AdapterAtPorts(port & 0xFFF0);
  if (a == nullptr) return 0xFF;
  switch (port & 0x0F) {
    case hardware::kCrtcIndexOffset:
      // The 6845's index register is write-only; the VGA's reads back.
      return a->kind == Adapter::kVga || a->kind == Adapter::kMcga ? a->crtc.index() : 0xFF;
    case hardware::kCrtcDataOffset:
      return a->crtc.ReadData();
    // PortIn passes on only index, data and status ports, so from there this case is the status
    // port.
    default:
      return a->ReadStatus();
  }
}

DisplayAdapter* Video::AdapterAtPorts(std::uint16_t base) {
  // The active adapter first: two cards on the same ports would fight; the active one wins.
  if (active().PortBase() == base) return &active();
  for (DisplayAdapter& adapter : adapters_)
    if (adapter.PortBase() == base) return &adapter;
  return nullptr;
}

std::uint8_t Video::PortIn(std::uint16_t port) {
  switch (port) {
    case hardware::kMonoCrtcIndex:
    case hardware::kColorCrtcIndex:
    case hardware::kMonoCrtcData:
    case hardware::kColorCrtcData:
    case hardware::kMonoStatus:
    case hardware::kColorStatus: {
      const std::uint8_t value = AdapterPortIn(port);
      // Logged after the read because the event records the value returned, including the FFh of a
      // port where no adapter answers.
      planes_.LogPort(VideoEvent::Kind::kPortIn, port, value);
      return value;
    }
    default:
      break;
  }
  // The EGA's sequencer and graphics controller are write-only; the VGA's read back.
  bool readable = false;
  // Both conditions must hold for the same adapter: a VGA installed behind an EGA does not own the
  // planes, so the registers stay unreadable.
  for (const DisplayAdapter& adapter : adapters_)
    readable = readable || (adapter.owns_planes && adapter.kind == Adapter::kVga);
  if (!readable) return 0xFF;
  switch (port) {
    case hardware::kSequencerIndex:
      return planes_.sequencer_index;
    case hardware::kSequencerData:
      // PortOut stores the index unchecked, and one that is out of range reads FFh here.
      return planes_.SequencerRegister(planes_.sequencer_index);
    case hardware::kGraphicsIndex:
      return planes_.graphics_index;
    case hardware::kGraphicsData:
      return planes_.GraphicsRegister(planes_.graphics_index);
    default:
      return 0xFF;
  }
}

void Video::PortOut(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case hardware::kMonoCrtcIndex:
    case hardware::kColorCrtcIndex:
      planes_.LogPort(VideoEvent::Kind::kPortOut, port, value);
      // The write is logged even when no adapter sits at these ports; it then has no other effect.
      if (DisplayAdapter* a = AdapterAtPorts(port & 0xFFF0)) a->crtc.SelectIndex(value);
      return;
    case hardware::kMonoCrtcData:
    case hardware::kColorCrtcData:
      planes_.LogPort(VideoEvent::Kind::kPortOut, port, value);
      if (DisplayAdapter* a = AdapterAtPorts(port & 0xFFF0)) a->crtc.WriteData(value);
      return;
    default:
      break;
  }
  // Without a VGA or EGA the registers ignore what reaches them.
  switch (port) {
    case hardware::kSequencerIndex:
      // Any value is kept and reads back as written; the range is checked only when data is
      // accessed through it.
      planes_.sequencer_index = value;
      return;
    case hardware::kSequencerData:
      planes_.SetSequencerRegister(planes_.sequencer_index, value);
      return;
    case hardware::kGraphicsIndex:
      planes_.graphics_index = value;
      return;
    case hardware::kGraphicsData:
      // Counting and logging happen inside this call. It goes straight to the planes, so a mode
      // register write made through the ports does not call Machine::Idle as VgaGraphicsRegister
      // does.
      planes_.SetGraphicsRegister(planes_.graphics_index, value);
      return;
    default:
      return;
  }
}

}  // namespace platform
