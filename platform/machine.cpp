/*
 * Builds the devices, tracks the current machine and carries the program's end back to its
 * starter. Idle lets the front end run, then checks the break flag; EndOnBreak cleans up and calls
 * Terminate, whose exception unwinds to RunProgram and becomes the exit code. CurrentMachine and
 * MachineScope share one pointer.
 */
#include "platform/machine.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/dos/file_system.h"
#include "platform/heap.h"
#include "platform/keyboard/keyboard_device.h"
#include "platform/memory.h"
#include "platform/no_front_end.h"
#include "platform/program.h"
#include "platform/speaker.h"
#include "platform/video/video.h"

namespace platform {

namespace {

constexpr int kBreakExitCode = 255;

}  // namespace

// Members are built in the order the class declares them, and the devices rely on it: memory
// before video and keyboard, clock before speaker, `nobody_` before the pointer to it.
Machine::Machine(const MachineConfig& config)
    : config_(config),
      memory_(std::make_unique<Memory>(config_)),
      heap_(std::make_unique<Heap>(config_.heap_bytes)),
      dos_(std::make_unique<DosFileSystem>(config_)),
      video_(std::make_unique<Video>(*memory_, config_)),
      clock_(std::make_unique<Clock>(config_.virtual_clock)),
      speaker_(std::make_unique<Speaker>(*clock_)),
      keyboard_(std::make_unique<KeyboardDevice>(*memory_)),
      nobody_(std::make_unique<NoFrontEnd>()),
      front_end_(nobody_.get()) {
  dos_->SetWaitHook([this] { Idle(); });
}

Machine::~Machine() = default;

void Machine::SetFrontEnd(FrontEnd* front_end) {
  front_end_ = front_end != nullptr ? front_end : nobody_.get();
}

void Machine::Type(const std::vector<KeyStroke>& keys) {
  keyboard_->Type(keys);
}

void Machine::Terminate(int code) {
  throw ProgramExit{code};
}

void Machine::Idle() {
  front_end_->Idle();
  if (BreakPressed()) EndOnBreak();
}

bool Machine::BreakPressed() {
  return keyboard_->break_flag();
}

void Machine::EndOnBreak() {
  keyboard_->EmptyBuffer();
  // Cleared before the throw, or the next Idle on this machine would end a program again at once.
  keyboard_->set_break_flag(false);
  TextConsole& console = video_->console();
  const std::uint8_t caret_c[] = {0x5E, 0x43};
  console.Write(caret_c, sizeof caret_c);
  console.NewLine();
  Terminate(kBreakExitCode);
}

int RunProgram(const std::function<void()>& entry) {
  try {
    entry();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return 0;
}

void Machine::WriteErrorLine(std::string_view utf8_line) {
  std::string line(utf8_line);
  line += '\n';
  if (config_.error_output) {
    config_.error_output(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
}

namespace {
Machine* current_machine = nullptr;
}  // namespace

Machine& CurrentMachine() {
  if (current_machine == nullptr) {
    // Built once, on the first call that finds no machine installed; later such calls get the same
    // one.
    static Machine default_machine;
    current_machine = &default_machine;
  }
  return *current_machine;
}

MachineScope::MachineScope(Machine& machine) : previous_(current_machine) {
  // Nested scopes must end in reverse order, since each puts back the pointer it found, which may
  // be null.
  current_machine = &machine;
}

MachineScope::~MachineScope() {
  current_machine = previous_;
}

}  // namespace platform
