#include "platform/dos/file_system.h"

#include <unistd.h>

#include "platform/dos/directory.h"
#include "platform/machine.h"

namespace platform {

DosFileSystem::DosFileSystem(const MachineConfig& config)
    : console_(config.console_device), drives_(config) {}

// Files still open when the machine goes away are closed; text still buffered is written out
// as a DOS program's end would.
DosFileSystem::~DosFileSystem() {
  text_files_.ForEach([this](TextFile& f) {
    if (pending_ == 0) Flush(f);
    if (f.fd >= 0) close(f.fd);
  });
  read_files_.ForEach([](ReadFile& f) {
    if (f.fd >= 0) close(f.fd);
  });
}

Text DosFileSystem::GetCurrentDir(std::uint8_t drive) const {
  return drives_.CurrentDir(drive);
}

void DosFileSystem::ChangeDir(const Text& path) {
  if (const std::uint16_t code = drives_.ChangeDir(path.view())) Fail(code);
}

std::string DosFileSystem::HostPathOf(const Text& name) const {
  dos::Location dir;
  std::string leaf;
  if (drives_.ResolveParent(name.view(), dir, leaf) != 0) return {};
  const std::string dir_path = drives_.HostPath(dir);
  if (leaf.empty()) return dir_path;
  std::vector<dos::HostEntry> entries;
  dos::ListDirectory(dir_path, entries);
  const dos::HostEntry* entry = dos::FindEntry(entries, leaf);
  return entry == nullptr ? std::string{} : dos::JoinHost(dir_path, entry->host_name);
}

}  // namespace platform
