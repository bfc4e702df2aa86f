// DOS drives, directories and files over host directories.
#pragma once

namespace platform {

struct MachineConfig;

class DosFileSystem {
 public:
  explicit DosFileSystem(const MachineConfig& config);
  ~DosFileSystem();
};

}  // namespace platform
