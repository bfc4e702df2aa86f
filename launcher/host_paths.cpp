#include "launcher/host_paths.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>

#include "base/cp866.h"
#include "launcher/host_files.h"
#include "platform/dos/file_system.h"

using namespace base;

namespace launcher {

namespace {

int RealPath(const std::string& path, std::string& real) {
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  const std::unique_ptr<char, decltype(&free)> p(realpath(path.c_str(), nullptr), &free);
  if (!p) return errno;
  real = p.get();
  return 0;
}

}  // namespace

int ResolveHostPath(const std::string& path, std::string& resolved) {
  if (path.empty()) return ENOENT;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  const std::string leaf = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  // A path ending in a separator, "." or ".." names a directory: the host resolves it whole.
  if (trimmed.size() != path.size() || leaf == "." || leaf == ".." || leaf == "/")
    return RealPath(path, resolved);
  // "in.txt" gives ".", "/in.txt" gives "/", and "/tmp/in.txt" gives "/tmp".
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : trimmed.substr(0, slash);
  std::string real_dir;
  if (const int error = RealPath(dir, real_dir)) return error;
  resolved = real_dir == "/" ? "/" + leaf : real_dir + "/" + leaf;
  return 0;
}

bool DosNameReaching(const platform::DosFileSystem& dos, const std::string& given,
                     const std::string& resolved, DosNameChoice& choice) {
  choice = DosNameChoice{};
  const auto reaches = [&](const Text& name) {
    const std::string host = dos.HostPathOf(name);
    return !host.empty() && SameHostFile(host, resolved);
  };
  // A '?' put in for a character may make this name lead elsewhere or nowhere; the check below
  // then rejects it.
  const std::string as_given = cp866::FromUtf8(given, '?');
  if (as_given.size() <= Text::kMaxLength) {
    const Text name = Text::FromBytes(as_given);
    if (reaches(name)) {
      choice.name = name;
      return true;
    }
    // Stays set even if a later candidate succeeds, so it has meaning only when the function
    // returns false.
    choice.reached_instead = dos.HostPathOf(name);
  }
  // The 2 is the length of the "./" put in front.
  if (given.find('/') == std::string::npos && as_given.size() + 2 <= Text::kMaxLength) {
    const Text name = Text::FromBytes("./" + as_given);
    if (reaches(name)) {
      choice.name = name;
      return true;
    }
  }
  const Text drive_path = dos.DosPathOf(resolved);
  if (!drive_path.empty() && reaches(drive_path)) {
    choice.name = drive_path;
    return true;
  }
  return false;
}

}  // namespace launcher
