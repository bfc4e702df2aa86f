// Host policy shared by the programs that start the machine: how a host path given on the
// command line reaches the DOS side, and the host checks made before a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"

namespace platform {
struct MachineConfig;
}

namespace launcher {

// A host path as the program's DOS side names it: code page 866, '?' for what has no code.
// False when that does not fit a text (255 bytes); `name` is then left as it was.
bool DosNameOfHostPath(const std::string& path, base::Text& name);

// True when both host paths name one existing file.
bool SameHostFile(const std::string& a, const std::string& b);

// A file a run is to write at its end (a dump, a screenshot) can be written there: an existing
// file that may be written, or a new one in a directory that may be. Checked before the run, so
// that a bad place fails at once, without making or touching anything; false with "PATH: the
// host's reason".
bool CanWriteAtEnd(const std::string& path, std::string& error);

// The first MiB of a file for MachineConfig::memory_image (shorter files are zero-padded);
// false when it cannot be read, with the host's errno in `error`. A pipe is read as a source
// file is: without a writer it is empty rather than waited for.
bool LoadMemoryImage(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                     int* error = nullptr);

// The memory image of a run: loaded into `config`, and named among the files the run may not
// write, under whatever name the report is typed. False with "cannot read the memory image
// PATH: the host's reason".
bool UseMemoryImage(const std::string& path, platform::MachineConfig& config, std::string& error);

}  // namespace launcher
