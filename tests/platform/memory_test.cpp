/*
 * Reads single bytes through segment and offset to check what a machine's one mebibyte of memory
 * shows. Without a loaded image it shows ROM bytes, the BIOS data area, the environment and live
 * display memory; with an image, only the image's bytes and zeros. The read functions take no
 * machine, so each test opens a MachineScope on its own one before the first read.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/services.h"

namespace {

using platform::Machine;
using platform::MachineConfig;
using platform::MachineScope;
using platform::ReadMemoryByte;

std::string ReadText(std::uint16_t segment, std::uint16_t offset, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += static_cast<char>(ReadMemoryByte(segment, static_cast<std::uint16_t>(offset + i)));
  return s;
}

TEST(MemoryImage, OwnMemoryHoldsRomsDataAreaAndEnvironment) {
  Machine machine;
  MachineScope scope(machine);
  EXPECT_EQ(ReadMemoryByte(0xC000, 0), 0x55);
  EXPECT_EQ(ReadMemoryByte(0xC000, 1), 0xAA);
  EXPECT_EQ(ReadText(0xF000, 0xFFF5, 8), "12/01/26");
  EXPECT_EQ(ReadMemoryByte(0x0040, 0x49), 3);  // colour text mode at power-on
  // Only the low byte of the word is read: 640 is 0x0280, so 0x80.
  EXPECT_EQ(ReadMemoryByte(0x0040, 0x13), 640 & 0xFF);
  EXPECT_EQ(ReadMemoryByte(0x0040, 0x1A), 0x1E);  // keyboard buffer empty
  EXPECT_EQ(ReadText(0x0800, 0, 8), "COMSPEC=");
}

TEST(MemoryImage, SegmentAndOffsetFormOneLinearAddress) {
  Machine machine;
  MachineScope scope(machine);
  // F000:FFF5 and FFF0:00F5 are the same byte; addresses past 1 MiB wrap as on an 8086.
  EXPECT_EQ(ReadMemoryByte(0xF000, 0xFFF5), ReadMemoryByte(0xFFFF, 0x0005));
  // 0xFFFF0 + 0x10 is 0x100000, one past the last address, and comes back to 0.
  EXPECT_EQ(ReadMemoryByte(0xFFFF, 0x0010), ReadMemoryByte(0x0000, 0x0000));
}

TEST(MemoryImage, DisplayMemoryShowsLiveUnlessAnImageIsLoaded) {
  for (const bool with_image : {false, true}) {
    MachineConfig config;
    // One byte is enough to count as an image; the rest of memory is then zero, and the writes
    // below do not show in it.
    if (with_image) config.memory_image = {1};
    Machine machine(config);
    MachineScope scope(machine);
    platform::BiosSetVideoMode(0x12);
    platform::VgaWriteByte(5, 0xA5);
    platform::TextVideoMemory(false)[0] = 'Z';
    platform::TextVideoMemory(true)[2] = 'M';
    EXPECT_EQ(ReadMemoryByte(0xB800, 0), with_image ? 0 : 'Z');
    EXPECT_EQ(ReadMemoryByte(0xB000, 2), with_image ? 0 : 'M');
    EXPECT_EQ(ReadMemoryByte(0xA000, 5), with_image ? 0 : 0xA5);
    EXPECT_EQ(ReadMemoryByte(0x0040, 0x49), with_image ? 0 : 0x12);
  }
}

TEST(MemoryImage, MonochromeAdapterHasNoVideoRomAndStartsInMode7) {
  MachineConfig config;
  config.adapter = platform::Adapter::kMda;
  Machine machine(config);
  MachineScope scope(machine);
  EXPECT_EQ(ReadMemoryByte(0xC000, 0), 0x00);
  EXPECT_EQ(ReadMemoryByte(0x0040, 0x49), 7);
}

TEST(MemoryImage, LoadedImageReplacesMemoryAndIsPaddedWithZeros) {
  MachineConfig config;
  config.memory_image = {'A', 'B', 'C'};
  Machine machine(config);
  MachineScope scope(machine);
  // The length is given because the literal would otherwise end at its zero byte.
  EXPECT_EQ(ReadText(0, 0, 4), std::string("ABC\0", 4));
  EXPECT_EQ(ReadMemoryByte(0xF000, 0xFFF5), 0);
  EXPECT_EQ(ReadMemoryByte(0xFFFF, 0x000F), 0);
}

}  // namespace
