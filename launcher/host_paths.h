// Host paths given on a command line: resolved as the host resolves them, then named on a
// machine's DOS side so that the run reaches the very file the user named.
#pragma once

#include <string>

#include "base/text.h"

namespace platform {
class DosFileSystem;
}

namespace launcher {

// The host's own reading of `path`: absolute, every directory's links and ".." resolved as the
// host resolves them ("/.." is "/", "l/.." is the parent of l's target). The last component is
// kept as given, so that a link there is followed when the file is opened. 0, or the host's
// errno when the directory part does not resolve (ENOENT for an empty path).
int ResolveHostPath(const std::string& path, std::string& resolved);

// Where a DOS name goes: the name, and the host file it reaches instead of the one meant
// (empty when it reaches none).
struct DosNameChoice {
  base::Text name;
  std::string reached_instead;
};

// A DOS name through which `dos` reaches the existing host file `resolved` (from
// ResolveHostPath of `given`): `given` itself in code page 866 when its DOS resolution reaches
// that very file, so that the name stays as typed; else "./given" for a bare name (CON and NUL
// are devices only when bare); else the file's drive path ("C:\tmp\in.txt"). False when none
// of them reaches it; `choice.reached_instead` then tells where `given` leads.
bool DosNameReaching(const platform::DosFileSystem& dos, const std::string& given,
                     const std::string& resolved, DosNameChoice& choice);

}  // namespace launcher
