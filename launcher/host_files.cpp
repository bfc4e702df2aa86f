#include "launcher/host_files.h"

#include <sys/stat.h>

#include <fstream>

#include "base/cp866.h"
#include "platform/memory.h"

namespace launcher {

bool DosNameOfHostPath(const std::string& path, Text& name) {
  const std::string cp = cp866::FromUtf8(path, '?');
  if (cp.size() > Text::kMaxLength) return false;
  name = Text::FromBytes(cp);
  return true;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool HostPathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool LoadMemoryImage(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(platform::kMemorySize, 0);
  in.read(reinterpret_cast<char*>(bytes.data()), platform::kMemorySize);
  if (in.bad()) return false;
  bytes.resize(platform::kMemorySize);
  return true;
}

}  // namespace launcher
