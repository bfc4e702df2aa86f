// Outputs for the engine's scans in tests: every byte kept in a string, or a write refused once
// a number of bytes has gone through (a full disk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/run_output.h"

class StringOutput : public tolvern::RunOutput {
 public:
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    bytes_.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class FullOutput : public tolvern::RunOutput {
 public:
  explicit FullOutput(std::size_t room) : room_(room) {}
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    ++writes_;
    if (refused_ || count > room_ - bytes_.size()) {
      refused_ = true;
      return false;
    }
    bytes_.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
  const std::string& bytes() const { return bytes_; }
  int writes() const { return writes_; }

 private:
  std::size_t room_;
  std::string bytes_;
  bool refused_ = false;
  int writes_ = 0;
};
