// A report replaced whole: written into a temporary file in the report's directory, which takes
// the report's name only when the run succeeded, so that whatever ends the run before (a
// failure, a signal, a kill) the old report stays whole. The temporary file has no name while
// it is written (O_TMPFILE), so nothing of it outlives the process; a file system without such
// files gets a named one, removed on every way out that the process sees (SIGHUP, SIGINT,
// SIGQUIT and SIGTERM too).
#pragma once

#include <sys/stat.h>

#include <string>

namespace launcher {

class ReplacedFile {
 public:
  enum class Temporary { kUnnamed, kNamed };

  ReplacedFile() = default;
  ~ReplacedFile() { Discard(); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Makes the temporary file for the file `leaf` of the directory `dir`: with the mode and,
  // where the host allows it, the owner of `old`, the report there now; for a new report
  // (`old` null) as a new file is made (0666 less the umask). `kNamed` skips the unnamed kind
  // (tests). 0, or the host's errno.
  int Make(const std::string& dir, const std::string& leaf, const struct stat* old,
           Temporary kind = Temporary::kUnnamed);
  int fd() const { return fd_; }
  bool named() const { return !named_.empty(); }

  // Puts the file in the report's place, over whatever is there; 0, or the host's errno (the
  // old report then stays). The file is closed either way.
  int Commit();
  // Drops the file: the report stays as it was.
  void Discard();

 private:
  int LinkUnnamed(const std::string& name);
  int Close();

  int dir_fd_ = -1;
  int fd_ = -1;
  std::string dir_;
  std::string leaf_;
  std::string named_;  // the named temporary file's name in the directory
  bool replaces_ = false;
};

}  // namespace launcher
