/*
 * Turns a machine's configuration into its file state, closes what is left at the end, and
 * resolves DOS names to host files. The host files that text files may not be are kept in two
 * forms, by identity when they exist at construction and by directory and name when they don't,
 * and NeverWritten tests a path against both. SameFile compares what HostPathOf finds for two
 * names.
 */
#include "platform/dos/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/directory.h"
#include "platform/dos/names.h"
#include "platform/machine.h"

using namespace base;

namespace platform {

DosFileSystem::DosFileSystem(const MachineConfig& config)
    : console_(config.console_device),
      drives_(config),
      wait_for_pipe_ends_(config.wait_for_pipe_ends),
      console_input_(config.console_input),
      lock_text_files_(config.lock_text_files) {
  for (const std::filesystem::path& path : config.never_written) {
    struct stat st;
    // stat() follows links, so the identity kept is the target's and matches the same file under
    // another spelling, symbolic link or hard link.
    if (stat(path.c_str(), &st) == 0) {
      never_written_.push_back({st.st_dev, st.st_ino});
      continue;
    }
    // Nothing there (a link to nothing is no text file's to make anyway): its place.
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    // The order matters: errno must still be lstat's when it is tested, and the last stat leaves
    // the directory's identity in `st` for the entry made below.
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT && stat(dir.c_str(), &st) == 0)
      never_made_.push_back({{st.st_dev, st.st_ino}, path.filename().string()});
  }
}

bool DosFileSystem::NeverWritten(const std::string& host) const {
  struct stat st;
  if (stat(host.c_str(), &st) == 0) {
    for (const HostId& id : never_written_)
      if (id.device == st.st_dev && id.inode == st.st_ino) return true;
    return false;
  }
  const std::size_t slash = host.rfind('/');
  // The slash stays in the directory part, so "/x" is looked up in "/" and not in an empty path.
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  if (stat(dir.c_str(), &st) != 0) return false;
  for (const HostName& place : never_made_)
    if (place.directory.device == st.st_dev && place.directory.inode == st.st_ino &&
        place.name == name)
      return true;
  return false;
}

// Files still open when the machine goes away are closed; text still buffered is written out
// as a DOS program's end would.
DosFileSystem::~DosFileSystem() {
  CloseTextFiles();
  read_files_.ForEach([](ReadFile& f) {
    // For console input this closes the duplicate made at opening; the configured descriptor stays
    // open.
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
  if (dos::IsDeviceName(name.view())) return {};
  dos::Location dir;
  std::string leaf;
  if (drives_.ResolveParent(name.view(), dir, leaf) != 0) return {};
  return leaf.empty() ? drives_.HostPath(dir) : drives_.FindHost(dir, leaf);
}

}  // namespace platform

namespace platform {

Text DosFileSystem::DosPathOf(const std::string& host_path) const {
  return drives_.DosPathOf(host_path);
}

// False when either name is a device or finds no entry, so "NUL" is not the same file as "NUL".
// One directory test is enough, because equal identities mean the same object.
bool DosFileSystem::SameFile(const Text& a, const Text& b) const {
  const std::string host_a = HostPathOf(a), host_b = HostPathOf(b);
  if (host_a.empty() || host_b.empty()) return false;
  struct stat sa, sb;
  return stat(host_a.c_str(), &sa) == 0 && stat(host_b.c_str(), &sb) == 0 && !S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
