// The files a tolvern run writes at its end (the screen dump, the screenshot), kept apart from
// the files the session reads and writes: neither may be the memory image, a key file or the
// other, by any name, and no report of the session may be either of them.
#pragma once

#include <string>

#include "launcher/tolvern_options.h"
#include "platform/machine.h"

namespace launcher {

// Checked before the run, touching nothing: each file to write at the end can be written there
// (CanWriteAtEnd) and is none of the run's inputs nor the other output. False with the message
// ("cannot write img.bin: it is the memory image (--memory-image img.bin)").
bool CheckEndOutputs(const TolvernOptions& options, std::string& error);

// Names the key files, the dump and the screenshot among the files no report of the session may
// be (MachineConfig::never_written, where the memory image already is).
void KeepFromReports(const TolvernOptions& options, platform::MachineConfig& config);

}  // namespace launcher
