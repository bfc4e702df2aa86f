// The machine's video services: BIOS video, text console, VGA hardware and ports.
#include "platform/hardware.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/video/video.h"

using namespace base;

namespace platform {

namespace {
Video& CurrentVideo() {
  return CurrentMachine().video();
}
}  // namespace

void BiosSetVideoMode(std::uint8_t mode) {
  CurrentVideo().SetMode(mode);
}

DisplayCombination BiosDisplayCombination() {
  return CurrentVideo().QueryDisplayCombination();
}

EgaInfo BiosEgaInfo() {
  return CurrentVideo().QueryEgaInfo();
}

void ConsoleTextMode(std::uint8_t mode) {
  CurrentVideo().console().TextMode(mode);
}

void ConsoleWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  CurrentVideo().console().SetWindow(x1, y1, x2, y2);
}

ConsoleRect GetConsoleWindowRect() {
  return CurrentVideo().console().window();
}

void SetConsoleWindowRect(const ConsoleRect& rect) {
  CurrentVideo().console().set_window(rect);
}

void ConsoleGotoXY(std::uint8_t x, std::uint8_t y) {
  CurrentVideo().console().GotoXY(x, y);
}

void ConsoleSetAttr(std::uint8_t attr) {
  CurrentVideo().console().SetAttr(attr);
}

void ConsoleWrite(const Text& text) {
  CurrentVideo().console().Write(text.data(), text.size());
}

void ConsoleNewLine() {
  CurrentVideo().console().NewLine();
}

std::uint8_t PortIn(std::uint16_t port) {
  return CurrentVideo().PortIn(port);
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  CurrentVideo().PortOut(port, value);
}

// The mode register is set at the start and at the end of every drawing, never inside its cell
// loops (those set the bit mask): the point where a front end may show a long run's progress.
void VgaGraphicsRegister(std::uint8_t index, std::uint8_t value) {
  Machine& machine = CurrentMachine();
  machine.video().SetGraphicsRegister(index, value);
  if (index == hardware::kGcMode) machine.Idle();
}

std::uint8_t VgaReadByte(std::uint16_t offset) {
  return CurrentVideo().ReadByte(offset);
}

void VgaWriteByte(std::uint16_t offset, std::uint8_t value) {
  CurrentVideo().WriteByte(offset, value);
}

std::uint8_t* TextVideoMemory(bool monochrome) {
  return CurrentVideo().TextMemory(monochrome);
}

}  // namespace platform
