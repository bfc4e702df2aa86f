#include "platform/dos/file_system.h"

namespace platform {

DosFileSystem::DosFileSystem(const MachineConfig&) {}
DosFileSystem::~DosFileSystem() = default;

}  // namespace platform
