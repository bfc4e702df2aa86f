// The host's full device for tests of a full disk: every write to it fails with "No space left
// on device". Tests aim at it only when it is that character device (1,7): where it is missing
// or was replaced by a file, a write through a link to it would make or fill a file there
// instead of failing. It is /dev/full unless TOLVERN_FULL_DEVICE names another node, so that a
// shared machine can give the tests a node of their own (mknod NODE c 1 7).
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

inline const char* FullDevice() {
  static const std::string path = [] {
    const char* given = std::getenv("TOLVERN_FULL_DEVICE");
    return std::string(given != nullptr && *given != '\0' ? given : "/dev/full");
  }();
  return path.c_str();
}

// Why a test of a full disk is skipped.
inline std::string NoFullDevice() {
  return std::string(FullDevice()) + " is not the character device 1,7";
}

// The path itself (not what a link there reaches) is the character device major,minor.
inline bool IsCharacterDevice(const std::filesystem::path& path, unsigned major_number,
                              unsigned minor_number) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
         major(st.st_rdev) == major_number && minor(st.st_rdev) == minor_number;
}

inline bool FullDeviceIsThere() {
  return IsCharacterDevice(FullDevice(), 1, 7);
}

}  // namespace test_support
