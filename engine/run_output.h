// Where the bytes a scan's formats write go: the output the caller hands the scan (a report, a
// host file, standard output), or a queue where one encoding's runs wait to be merged with the
// others'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/services.h"

namespace tolvern {

class RunOutput {
 public:
  virtual ~RunOutput() = default;
  // Appends the bytes; false when they could not all be written. A scan writes nothing more
  // after a false, and ends.
  virtual bool Write(const std::uint8_t* bytes, std::size_t count) = 0;
};

// A DOS text file of the machine, as the program's report is written: a failed write leaves its
// code pending, every later write is skipped by the file system, and the run reads on to the
// source's end; the caller takes the code (platform::TakeIoError) when the file is closed.
class DosFileOutput final : public RunOutput {
 public:
  explicit DosFileOutput(platform::DosTextFile& file) : file_(file) {}
  bool Write(const std::uint8_t* bytes, std::size_t count) override {
    platform::TextFileWriteBlock(file_, bytes, count);
    return true;
  }

 private:
  platform::DosTextFile& file_;
};

}  // namespace tolvern
