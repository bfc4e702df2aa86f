// What tolvern-scan says of a FILE it cannot read at all, in strings' words, so that the
// messages of scripts written for strings keep their meaning; the run reads the other FILEs
// and ends with exit 1.
#pragma once

#include <string>

#include "launcher/scan_stop.h"

namespace launcher {

// A FILE the host cannot find: "'NAME': No such file" when it is not there (ENOENT), else
// "Warning: could not locate 'NAME'.  reason: WHY" (a path through a file, a link loop, a
// directory on the way that may not be searched).
ScanStop SourceNotFound(const std::string& given, int host_error);
// "Warning: could not locate 'NAME'.  reason: WHY", with a reason of the tool's own.
ScanStop SourceNotLocated(const std::string& given, const std::string& why);
// "Warning: 'NAME' is a directory".
ScanStop SourceIsDirectory(const std::string& given);
// A FILE that is there but may not be read: "NAME: WHY".
ScanStop SourceUnreadable(const std::string& given, int host_error);

}  // namespace launcher
