#include "launcher/session_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "launcher/terminal_text.h"

namespace launcher {

namespace {

// The report's header: its first line and the empty line after it.
constexpr std::uint64_t kHeaderLines = 2;
constexpr std::size_t kBlockBytes = 1 << 20;

std::string Counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a path that is no regular file holds.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory now";
  return "no regular file";
}

std::string DescribeHostFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    const int host_error = errno;
    if (host_error == ENOENT) return "no longer there";
    return std::string("cannot look at it: ") + std::strerror(host_error);
  }
  if (!S_ISREG(st.st_mode)) return KindOf(st.st_mode);
  // Without O_NONBLOCK a pipe put there since the look above would hold the end of the run.
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  const std::string size = Counted(static_cast<std::uint64_t>(st.st_size), "byte", "bytes");
  if (fd < 0) {
    const int host_error = errno;
    return size + "; cannot read it: " + std::strerror(host_error);
  }
  FileLines count;
  int error = 0;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool read_whole = regular && CountLines(fd, count, error);
  close(fd);
  if (!regular) return KindOf(st.st_mode);
  if (!read_whole) return size + "; cannot read it: " + std::strerror(error);
  const std::uint64_t runs = count.lines > kHeaderLines ? count.lines - kHeaderLines : 0;
  return Counted(count.bytes, "byte", "bytes") + ", " + Counted(runs, "run", "runs");
}

// Line ends among the bytes, counted in lanes of byte-wide counters, which the compiler turns
// into vector compares (a dozen times what std::count does here); no lane sees more than 255
// bytes before it is added up.
std::uint64_t CountLineEnds(const char* bytes, std::size_t size) {
  constexpr std::size_t kLanes = 16;
  constexpr std::size_t kStretch = 255 * kLanes;
  std::uint64_t total = 0;
  while (size > 0) {
    const std::size_t stretch = std::min(size, kStretch);
    std::uint8_t lanes[kLanes] = {};
    std::size_t at = 0;
    for (; at + kLanes <= stretch; at += kLanes)
      for (std::size_t lane = 0; lane < kLanes; ++lane)
        lanes[lane] = static_cast<std::uint8_t>(lanes[lane] + (bytes[at + lane] == '\n'));
    for (const std::uint8_t lane : lanes) total += lane;
    for (; at < stretch; ++at) total += bytes[at] == '\n' ? 1 : 0;
    bytes += stretch;
    size -= stretch;
  }
  return total;
}

}  // namespace

bool CountLines(int fd, FileLines& count, int& error) {
  count = FileLines{};
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const std::unique_ptr<char[]> block(new char[kBlockBytes]);
  char last = '\n';
  for (;;) {
    const ssize_t n = read(fd, block.get(), kBlockBytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) break;
    const char* start = block.get();
    const char* end = start + n;
    count.bytes += static_cast<std::uint64_t>(n);
    count.lines += CountLineEnds(start, static_cast<std::size_t>(n));
    last = end[-1];
  }
  if (last != '\n') ++count.lines;
  return true;
}

std::string DescribeCreatedFile(const platform::CreatedTextFile& file) {
  return file.name + " (" + (file.dos_device ? "a DOS device" : DescribeHostFile(file.name)) + ")";
}

void ShowCreatedFiles(std::string_view program,
                      const std::vector<platform::CreatedTextFile>& files) {
  const std::string name(program);
  for (const platform::CreatedTextFile& file : files)
    std::fprintf(stderr, "%s: wrote %s\n", name.c_str(),
                 ShownOnTerminal(DescribeCreatedFile(file)).c_str());
  std::fflush(stderr);
}

}  // namespace launcher
