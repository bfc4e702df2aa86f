// Where the bytes a scan's formats write go: the report (the output file), or a queue where
// one encoding's runs wait to be merged with the others'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/services.h"

namespace tolvern {

class RunOutput {
 public:
  virtual ~RunOutput() = default;
  virtual void Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

class FileOutput final : public RunOutput {
 public:
  explicit FileOutput(platform::DosTextFile& file) : file_(file) {}
  void Write(const std::uint8_t* bytes, std::size_t count) override {
    platform::TextFileWriteBlock(file_, bytes, count);
  }

 private:
  platform::DosTextFile& file_;
};

}  // namespace tolvern
