// The host's full device for tests of a full disk: every write to /dev/full fails with "No
// space left on device". Tests aim at it only when it is that character device (1,7): where it
// is missing or was replaced by a file, a write through a link to it would make or fill a file
// under /dev instead of failing.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

namespace test_support {

inline constexpr const char* kFullDevice = "/dev/full";
inline constexpr const char* kNoFullDevice = "/dev/full is not the character device 1,7";

// The path itself (not what a link there reaches) is the character device major,minor.
inline bool IsCharacterDevice(const std::filesystem::path& path, unsigned major_number,
                              unsigned minor_number) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
         major(st.st_rdev) == major_number && minor(st.st_rdev) == minor_number;
}

inline bool FullDeviceIsThere() {
  return IsCharacterDevice(kFullDevice, 1, 7);
}

}  // namespace test_support
