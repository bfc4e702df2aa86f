// Drive letters over host directories, each with its current directory, and the resolution of
// DOS paths to host paths.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/dos/directory.h"

namespace platform {
struct MachineConfig;
}

namespace platform::dos {

// A directory on a drive: the host names of the directories below the drive's root.
struct Location {
  int drive = 0;  // 0 = A:
  std::vector<std::string> dirs;
};

class Drives {
 public:
  explicit Drives(const MachineConfig& config);

  bool Mapped(int drive) const { return drive >= 0 && drive < 26 && drives_[drive].mapped; }
  int current() const { return current_; }
  std::string HostPath(const Location& location) const;

  // Resolves a DOS path (code page 866; '\' or '/' between components; an optional drive
  // letter and colon; relative to the drive's current directory unless it starts with a
  // separator) to a directory. 0, or 3 (path not found), 15 (invalid drive).
  std::uint16_t ResolveDirectory(std::string_view path, Location& dir) const;
  // Resolves all but the last component to a directory and gives the last one as it stands
  // (empty when the path names a directory: "", "C:\", "..", "X\.").
  std::uint16_t ResolveParent(std::string_view path, Location& dir, std::string& leaf) const;

  // Lists a host directory with the aliases this machine has given there before.
  bool List(const std::string& host_dir, std::vector<HostEntry>& entries) const {
    return ListDirectory(host_dir, entries, &aliases_);
  }
  // The host path of the entry `leaf` names in `dir`, empty when there is none.
  std::string FindHost(const Location& dir, std::string_view leaf) const;

  // "X:\" and the host names below X:'s root in code page 866 ('?' for what has no code) for
  // the drive that holds `host_path` most closely, the current drive first; empty when none
  // does.
  base::Text DosPathOf(const std::string& host_path) const;

  // Drive and colon make that drive current; a path changes the directory. 0 or a DOS code.
  std::uint16_t ChangeDir(std::string_view path);
  // "X:\" and the drive's current directory in DOS names (0 = current drive, 1 = A:, ...).
  base::Text CurrentDir(std::uint8_t drive) const;

 private:
  struct Drive {
    bool mapped = false;
    std::string root;  // absolute host directory, no trailing '/' except for "/" itself
    std::vector<std::string> cwd;
  };

  // Drive, start location and components of a path; 0 or a DOS code.
  std::uint16_t Split(std::string_view path, Location& start,
                      std::vector<std::string>& components) const;
  // Moves one component down (or up for ".."); 0 or 3.
  std::uint16_t Step(Location& location, const std::string& component) const;
  // The host name of the entry a DOS path component names in a host directory (FindEntry's
  // rules), empty when none. The component as a host name is tried first, so that a directory
  // the user may search but not read still resolves below it; the directory is listed only
  // when that finds nothing, or the name may be one of this machine's aliases.
  std::string Lookup(const std::string& host_dir, std::string_view component) const;

  std::array<Drive, 26> drives_;
  int current_ = 2;
  mutable AliasMemory aliases_;
};

}  // namespace platform::dos
