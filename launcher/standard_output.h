// Standard output as the machine's console device, which a report named "-" is written to.
#pragma once

#include <string_view>

namespace launcher {

// Writes the bytes as they come; after the first failure nothing more is written.
void WriteStandardOutput(std::string_view bytes);

// The host's errno of that failure (EIO for a write that wrote nothing); 0 while none failed.
int StandardOutputError();

}  // namespace launcher
