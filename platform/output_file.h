// A file a run writes for the user at its end (the screenshot, the dump): the path given is
// written in place, whatever it is, and never removed or replaced.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Writes `bytes` to `path` and returns 0, or the host's errno. An existing file, device or pipe
// (or what a link there reaches) is opened and written as it is: a failure leaves the path in
// its place. On a regular file the space is taken before the first byte changes, so a disk
// too full for the new contents leaves the old ones as they were; a longer old file is cut to
// the new length. A file made here and not finished is removed again. A link to nothing is not
// followed: nothing is made where it points.
int WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Writes all of `bytes` to the open descriptor, again after an interrupted or short write; 0,
// or the host's errno (EIO for a write that wrote nothing).
int WriteAll(int fd, std::string_view bytes);

}  // namespace platform
