// A machine of its own for each video test, current for the test's lifetime.
#pragma once

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video/video.h"

namespace video_test {

inline platform::MachineConfig WithAdapter(platform::Adapter adapter) {
  platform::MachineConfig config;
  config.adapter = adapter;
  config.virtual_clock = true;
  return config;
}

class TestMachine {
 public:
  explicit TestMachine(const platform::MachineConfig& config = WithAdapter(platform::Adapter::kVga))
      : machine_(config), scope_(machine_) {}

  platform::Machine& machine() { return machine_; }
  platform::Video& video() { return machine_.video(); }
  platform::Memory& memory() { return machine_.memory(); }

 private:
  platform::Machine machine_;
  platform::MachineScope scope_;
};

}  // namespace video_test
